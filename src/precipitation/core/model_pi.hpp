// The value of pi that the precipitation model computes its nucleus
// shapes, critical radii, size-class quantities and reported radii with.
#pragma once

namespace vn {

// 14 decimals, not std::numbers::pi, on purpose: the model's results are those of this value.
inline constexpr double kPi = 3.14159265358979;

}  // namespace vn
