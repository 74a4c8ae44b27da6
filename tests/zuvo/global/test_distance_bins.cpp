// The bins of distances from the hyperplane: the same bin as the
// logarithm of the distance gives, at and around every bin edge and
// across the whole range.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "zuvo/global/distance_bins.hpp"

namespace {

using vn::i64;

// The bin as the result tests define it.
i64 bin_by_logarithm(double d) {
  if (d < 1.3e-6) return 1;
  if (d >= 69.0) return 100;
  const auto k = static_cast<i64>(std::log(d / 1e-6) / std::log(1.2));
  return k < 1 ? 1 : k > 100 ? 100 : k;
}

TEST(DistanceBins, AgreeWithTheLogarithmAroundEveryEdge) {
  std::vector<double> ds = {-1.0, 0.0, 1e-7, 1.3e-6, std::nextafter(1.3e-6, 0.0), 68.99,
                            std::nextafter(69.0, 0.0), 69.0, 1e3};
  for (int k = 1; k <= 100; ++k) {
    const double edge = 1e-6 * std::pow(1.2, k);
    for (double scale : {1.0, 1.0 + 1e-9, 1.0 - 1e-9, 1.0 + 2e-9, 1.0 - 2e-9, 1.0 + 1e-6,
                         1.0 - 1e-6}) {
      double d = edge * scale;
      for (int step = 0; step < 8; ++step) d = std::nextafter(d, 0.0);
      for (int step = 0; step < 16; ++step) {
        ds.push_back(d);
        d = std::nextafter(d, 1e300);
      }
    }
  }
  for (double d : ds) EXPECT_EQ(vn::distance_bin(d), bin_by_logarithm(d)) << d;
  EXPECT_EQ(vn::distance_bin(std::nan("")), 1);
}

TEST(DistanceBins, AgreeWithTheLogarithmAcrossTheRange) {
  // Log-spaced from 1E-7 to 100 with an irrational step, so that the
  // values fall everywhere within the bins.
  int differ = 0;
  for (double d = 1e-7; d < 100.0; d *= 1.0 + 1.0 / (1000.0 * std::sqrt(2.0))) {
    if (vn::distance_bin(d) != bin_by_logarithm(d)) ++differ;
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
