// Doubles in front of library routines that the interpolation scheme calls:
// each records what reaches it and hands the call on to the library's own
// routine, unless a test asks it for a fixed answer.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

// Conditions set through dscond: the name text as passed, and the value.
std::vector<std::pair<std::string, double>>& dscond_calls();
// Equilibrium numbers that qneweq was asked to create.
std::vector<i64>& qneweq_numbers();
// Lines handed to the symbol entry qbensy, from their first non-blank
// character to their last.
std::vector<std::string>& qbensy_lines();
// When set, the point equilibrium and the value extraction stand in for
// the engine: sc_ce records its point (elements, T, P) and succeeds, or
// fails when `analytic_failure` holds for the point, and get_equil_values
// fills value j (from 0) of function f (from 0) with analytic(f, j, point).
using AnalyticValue = std::function<double(std::size_t f, std::size_t j, const double* point)>;
AnalyticValue& analytic_values();
std::function<bool(const double* point)>& analytic_failure();
// The points sc_ce was asked for while analytic values are set.
std::vector<std::vector<double>>& sc_ce_points();
// Free memory in megabytes that getmem reports; below 0 (the default) the
// library's figure.
i64& getmem_free_megabytes();

}  // namespace vn::testing
