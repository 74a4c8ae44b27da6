#include "zuvo/global/distance_bins.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace vn {

namespace {

constexpr double kFirstEdge = 1.0e-6;
constexpr double kWidthRatio = 1.2;
constexpr double kLowestCounted = kLowestCountedDistance;
constexpr double kHighestCounted = 69.0;
// Around an edge the logarithm decides: there the quotient of logarithms
// lies within 6E-9 of a whole number, far more than its rounding (a few
// units in the last place of a number below 100) and the rounding of the
// edges themselves.
constexpr double kNearEdge = 1.0e-9;

double by_logarithm(double d) { return std::log(d / kFirstEdge) / std::log(kWidthRatio); }

// edge[k] = 1E-6 * 1.2^k for k = 0 .. kDistanceBins + 1.
struct Edges {
  std::array<double, kDistanceBins + 2> edge{};
  double log2_first = 0.0;
  double log2_ratio = 0.0;
};

const Edges& edges() {
  static const Edges e = [] {
    Edges made;
    for (std::size_t k = 0; k < made.edge.size(); ++k) {
      made.edge[k] = kFirstEdge * std::pow(kWidthRatio, static_cast<double>(k));
    }
    made.log2_first = std::log2(kFirstEdge);
    made.log2_ratio = std::log2(kWidthRatio);
    return made;
  }();
  return e;
}

// log2 of a positive normal number to within 0.09: its exponent plus its
// mantissa less one.
double rough_log2(double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const auto exponent = static_cast<double>(static_cast<std::int64_t>(bits >> 52) - 1023);
  const double mantissa =
      std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFULL) | 0x3FF0000000000000ULL);
  return exponent + (mantissa - 1.0);
}

}  // namespace

i64 distance_bin(double d) {
  if (d < kLowestCounted) return 1;
  if (d >= kHighestCounted) return kDistanceBins;
  // A distance that is not a number (from a damaged grid) is counted in
  // the first bin, where the conversion of its logarithm put it.
  if (std::isnan(d)) return 1;
  const Edges& e = edges();
  // The guess is at most one bin off; the edges settle it.
  i64 k = static_cast<i64>((rough_log2(d) - e.log2_first) / e.log2_ratio);
  k = std::clamp<i64>(k, 0, kDistanceBins);
  while (k > 0 && d < e.edge[static_cast<std::size_t>(k)]) --k;
  while (k < kDistanceBins && d >= e.edge[static_cast<std::size_t>(k + 1)]) ++k;
  const double low = e.edge[static_cast<std::size_t>(k)];
  const double high = e.edge[static_cast<std::size_t>(k + 1)];
  if (d <= low * (1.0 + kNearEdge) || d >= high * (1.0 - kNearEdge)) {
    return std::clamp<i64>(static_cast<i64>(by_logarithm(d)), 1, kDistanceBins);
  }
  return std::clamp<i64>(k, 1, kDistanceBins);
}

}  // namespace vn
