// The results of a diffusion simulation through the host interface: the
// time steps kept in the store file and the one made current, a region's
// grid and position, a phase's site-fraction profiles and the region's
// independent components; and three queries of a phase's constitution.
#pragma once

#include <string_view>

#include "api/text_list.hpp"
#include "support/types.hpp"

namespace vn {

i64 cfdnumts();
i64 cfdlts(i64& count, double* times);
i64 cfdsts(i64 time_step);
i64 cfdlp(std::string_view region, std::string_view phase, i64& points, i64& profiles,
          double* coordinates, double* values);
i64 cfdri(std::string_view region, i64& points, double& last, double& lower);
i64 cfdgic(std::string_view region, i64& count, TextList names);
// kind 1 mole fractions, 2 mass fractions, 3 or more element fractions
// (the vacancy left out).
i64 cfdcyf(std::string_view phase, const double* site_fractions, double* fractions, i64 kind);
i64 cfisip(std::string_view phase, std::string_view species, i64& answer);
// 1 for a zero-volume element of the phase, -1 otherwise, or the error.
i64 cfdzep(std::string_view phase, std::string_view element);

}  // namespace vn
