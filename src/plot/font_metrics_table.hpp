// Stored font metrics: the advance widths of the PostScript text fonts and
// of the built-in LaserJet font, in thousandths of the font size.
#pragma once

#include <cstdint>

namespace vn {

inline constexpr int kProportionalFonts = 39;  // fonts 1-4 and 9-43
inline constexpr int kWidthEntries = 225;      // character codes 32-256

// Row f - 1 for fonts 1-4, f - 5 for fonts 9-43; entry c - 32 for code c.
extern const std::int16_t kPostScriptWidths[kProportionalFonts][kWidthEntries];
// LaserJet font 21 ("Universe Medium"), character codes 1-255.
extern const std::int16_t kUniverseMediumWidths[255];

}  // namespace vn
