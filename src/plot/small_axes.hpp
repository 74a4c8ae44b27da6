// Two lighter axis routines: a plain linear axis frame whose label places
// come from character counts (mapsml), and one further y axis with a scale
// of its own on the right edge of an existing frame (syaxis).
#pragma once

#include <string_view>

#include "plot/device_model.hpp"

namespace vn {

// Plain linear axes with ticks, labels, "E<n>" exponent texts and titles.
// Honoured option bits: 4 and 5 (fit), 8 (fixed), 9 and 10 (no labels).
void mapsml(double xmin, double xmax, double ymin, double ymax, std::string_view xtitle,
            std::string_view ytitle, std::string_view title, i64 iopt);
// A y axis on the right edge; replaces the y part of the mapping. Honoured
// option bits: 1 (logarithmic), 3 (grid), 5 (fit), 8 (fixed), 10 (no labels).
void syaxis(double ymin, double ymax, std::string_view ytitle, i64 iopt);

}  // namespace vn
