// The LaserJet scalable fonts: the 45-font table, the widths of the font in
// use and the HP-GL/2 font definition ("SD") for a font and size.
#pragma once

#include <string>

#include "plot/device_model.hpp"

namespace vn {

// Unit on which LaserJet width files are read.
inline constexpr i64 kLaserJetWidthUnit = 60;
inline constexpr i64 kLaserJetFontCount = 45;

// Word 1 the font whose widths the block holds (0 for none), words 2-256 the
// widths of character codes 1-255 in units of the character size.
struct HptfmBlock {
  i64 font = 0;
  double width[255] = {};
  // Width of character code c (1-255).
  double of(i64 c) const { return width[c - 1]; }
};
extern HptfmBlock hptfm;

// Mode 0 the font's name; 1 (and any mode but 0, 2, 3) load the widths and
// give the definition for the size (cm); 2 load the widths only; 3 find the
// first font whose name contains the text (font out, -1 when none).
void hpl4fo(i64 mode, i64& font, double size, std::string& text);
// Loads the widths of the font (hpl4fo mode 2); false when the error state
// was set by the loading.
bool prepare_laserjet_font(i64 font);

}  // namespace vn
