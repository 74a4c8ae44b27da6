// Font selection: loading stroke fonts from their files into the font store
// and making a font current, in stroke mode and in the hardware-text modes;
// font names, the PostScript font table and the font list.
#pragma once

#include <string>
#include <string_view>

#include "plot/device_model.hpp"
#include "plot/stroke_font_store.hpp"

namespace vn {

// Unit on which stroke-font files are read.
inline constexpr i64 kStrokeFontUnit = 50;

// Makes the font current. Status 0 selected, -1 outside the mode's range or
// not loadable into the store, -2 a file that could not be used (the error
// state stays set).
void gsfont(i64 font, i64& status);
// The font's name in the current mode, ended by a NUL (empty when none).
void gsfnam(i64 font, std::string& name);
// PostScript name (with its "/") of fonts 1-43, blank padded; else blanks.
void qpsfnt(i64 font, std::string& name);
// First PostScript font whose name contains the given one (any case); -1
// when none does; 1 for an empty name.
void qpsfn(std::string_view name, i64& font);
// Writes the font list of the current mode on the output unit.
void fnthlp();
void dggtfn();

}  // namespace vn
