// The named colours of the X11 colour database as the post-processors
// accept them: each name in capitals without blanks, with its red, green and
// blue components. The table is generated once by
// tools/generate_colour_names.py and kept in colour_names.cpp.
#pragma once

#include <array>
#include <string_view>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kNamedColourCount = 665;

struct NamedColour {
  std::string_view name;
  i64 red, green, blue;
};

// Ordered by the name without its trailing number, the bare name first and
// its numbered forms ascending ("GRAY", "GRAY0", ..., "GRAY100").
extern const std::array<NamedColour, kNamedColourCount> kNamedColours;

}  // namespace vn
