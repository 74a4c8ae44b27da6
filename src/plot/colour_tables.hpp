// The default colour table and the packed red-green-blue colour
// (red + 256 green + 65536 blue).
#pragma once

#include <array>
#include <string_view>

#include "plot/device_model.hpp"

namespace vn {

// The default colours, each packed.
struct GdcolrBlock {
  i64 background = 0;
  i64 colours[22] = {};  // the colour numbers 0 to 21 (21 the user-defined colour)
  // The background's name, then those of the colours.
  std::array<std::array<char, 32>, 23> names{};
  i64& colour(i64 number) { return colours[number]; }
};
extern GdcolrBlock gdcolr;

// The named colours: 665 names of 32 characters (capitals and digits,
// blank-padded), then the packed colour of name k at position k.
struct RgbxxxBlock {
  std::array<std::array<char, 32>, 665> names{};
  i64 packed[665] = {};
};
extern RgbxxxBlock rgbxxx;

// Fills the default colour table (white background, black user colour) and
// the named colours.
void inirgb();
// Packs the components, each clamped to 0-255.
i64 makrgb(i64 red, i64 green, i64 blue);
void decrgb(i64 packed, i64& red, i64& green, i64& blue);
void gqbclr(i64& packed, i64& status);
void gsbclr(i64 packed, i64& status);
// The user-defined colour on a device that defines colours by red, green
// and blue (returns 21), else packed 0, status -1 and 1.
i64 iquclr(i64& packed, i64& status);
// The packed colour of a named colour (leading blanks skipped, at most 32
// characters taken, capitalised, inner blanks kept); 0 when not found.
i64 iqrgb(std::string_view name);

}  // namespace vn
