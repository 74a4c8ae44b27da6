// The Gauss-Kronrod rules of the adaptive integrators: for each pair of an
// n-point Gauss rule and its (2n+1)-point Kronrod extension on [-1, 1], the
// n+1 non-negative Kronrod abscissae in decreasing order (the last is the
// centre, 0; the Gauss abscissae are those at even positions), their
// Kronrod weights, and the Gauss weights of the abscissae at positions 2,
// 4, ... (for odd n the last Gauss weight is the centre's).
#pragma once

#include <span>

namespace vn {

struct GaussKronrodRule {
  int gauss_points;
  std::span<const double> abscissae;
  std::span<const double> kronrod_weights;
  std::span<const double> gauss_weights;
};

extern const GaussKronrodRule kGaussKronrod15;
extern const GaussKronrodRule kGaussKronrod21;
extern const GaussKronrodRule kGaussKronrod31;
extern const GaussKronrodRule kGaussKronrod41;
extern const GaussKronrodRule kGaussKronrod51;
extern const GaussKronrodRule kGaussKronrod61;

}  // namespace vn
