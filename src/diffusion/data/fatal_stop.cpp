/*
 * Tests a double against zero with one absolute tolerance; NaN yields false.
 */
#include "diffusion/data/fatal_stop.hpp"

#include <cmath>

namespace vn {

namespace {
constexpr double kTiny = 1.0e-36;
}  // namespace

bool dzero(double x) { return std::abs(x) <= kTiny; }

}  // namespace vn
