/*
 * Fills and searches two colour tables, the numbered defaults in gdcolr and the named colours in
 * rgbxxx, both holding colours packed into one integer. inirgb has to run before the lookups,
 * since both blocks start out zeroed. makrgb packs the entries of both tables, and decrgb splits a
 * packed value for callers that need components.
 */
#include "plot/colour_tables.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "plot/colour_names.hpp"

namespace vn {

GdcolrBlock gdcolr;
RgbxxxBlock rgbxxx;

namespace {

constexpr i64 kDefinesRgb = 64;

struct DefaultColour {
  std::string_view name;
  i64 red, green, blue;
};

// Row 0 becomes the background and row k colour k - 1, so White is colour 0 and UserDef colour 21;
// reordering rows renumbers the colours.
constexpr DefaultColour kDefaults[23] = {
    {"Background", 255, 255, 255}, {"White", 255, 255, 255},   {"Black", 0, 0, 0},
    {"Red", 255, 0, 0},            {"Green", 0, 255, 0},       {"Blue", 0, 0, 255},
    {"Yellow", 255, 255, 0},       {"Mageanta", 255, 0, 255},  {"Cyan", 0, 255, 255},
    {"Purple", 160, 32, 240},      {"Gold4", 139, 117, 0},     {"Turquoise4", 0, 134, 139},
    {"Pink", 255, 192, 203},       {"Gray", 190, 190, 190},    {"OrangeRed3", 176, 48, 96},
    {"Maroon", 139, 37, 0},        {"Plum", 221, 160, 221},    {"SeaGreen", 46, 139, 87},
    {"Olivedrab", 107, 142, 35},   {"Sienna", 160, 82, 42},    {"Orange1", 255, 114, 61},
    {"Coral1", 255, 165, 0},       {"UserDef", 0, 0, 0},
};

}  // namespace

void inirgb() {
  for (int k = 0; k < 23; ++k) {
    const i64 packed = makrgb(kDefaults[k].red, kDefaults[k].green, kDefaults[k].blue);
    if (k == 0) {
      gdcolr.background = packed;
    } else {
      gdcolr.colour(k - 1) = packed;
    }
    gdcolr.names[k].fill(' ');
    std::copy(kDefaults[k].name.begin(), kDefaults[k].name.end(), gdcolr.names[k].begin());
  }
  for (std::size_t k = 0; k < kNamedColours.size(); ++k) {
    const NamedColour& c = kNamedColours[k];
    rgbxxx.names[k].fill(' ');
    std::copy(c.name.begin(), c.name.end(), rgbxxx.names[k].begin());
    rgbxxx.packed[k] = makrgb(c.red, c.green, c.blue);
  }
}

// Clamping keeps a component from carrying into its neighbour: (300, 114, 61) packs as 255 + 29184
// + 3997696 = 4027135.
i64 makrgb(i64 red, i64 green, i64 blue) {
  const auto clamp = [](i64 v) { return std::clamp<i64>(v, 0, 255); };
  return clamp(red) + 256 * clamp(green) + 65536 * clamp(blue);
}

// Bits above the lowest 24 are ignored; a caller holding a negative colour argument has to negate
// it first.
void decrgb(i64 packed, i64& red, i64& green, i64& blue) {
  red = packed & 255;
  green = (packed >> 8) & 255;
  blue = (packed >> 16) & 255;
}

void gqbclr(i64& packed, i64& status) {
  packed = gdcolr.background;
  status = 0;
}

void gsbclr(i64 packed, i64& status) {
  gdcolr.background = packed;
  status = 0;
}

i64 iquclr(i64& packed, i64& status) {
  if ((gcdchr.capabilities & kDefinesRgb) != 0) {
    status = 0;
    packed = gdcolr.colour(21);
    return 21;
  }
  packed = 0;
  status = -1;
  return 1;
}

i64 iqrgb(std::string_view name) {
  constexpr std::size_t kWidth = 32;
  const std::size_t first = std::min(name.find_first_not_of(' '), name.size());
  // The 32 characters count from the start of the name, so three leading blanks leave room for 29
  // more.
  const std::size_t end = std::min(name.size(), kWidth);
  std::string field(first < end ? name.substr(first, end - first) : std::string_view());
  field.resize(kWidth, ' ');
  capson(field);
  for (std::size_t k = 0; k < rgbxxx.names.size(); ++k)
    if (std::string_view(rgbxxx.names[k].data(), kWidth) == field) return rgbxxx.packed[k];
  // Black also packs to 0, so the result alone does not tell it from an unknown name.
  return 0;
}

}  // namespace vn
