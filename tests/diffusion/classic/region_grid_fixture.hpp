// The two-region ALPHA | ALPHA cell of TwoRegionRecords with helpers to
// give a region a grid, velocities, a profile of two constituents linear
// in x (reached through site records) and a per-point array, and to read
// them back; the output unit can be captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diffusion/classic/two_region_fixture.hpp"
#include "numerics/solver_test_support.hpp"
#include "support/units.hpp"

namespace vn::testing {

class RegionGridRecords : public TwoRegionRecords {
 protected:
  void SetUp() override {
    TwoRegionRecords::SetUp();
    if (HasFatalFailure()) return;
    storr(main() + mainrec::kTimestep, iw(), kDt);
    vokfst.fresh_copy = kFalse;
  }
  void TearDown() override {
    vokfst.fresh_copy = kFalse;
    vokgs.linear_grid_motion = 0;
    TwoRegionRecords::TearDown();
  }

  i64 def(i64 k) const { return iw()[links_[k] + linkrec::kRegion]; }
  i64 phase(i64 k) const { return iw()[def(k) + regrec::kFirstPhase]; }
  i64 points(i64 k) const { return iw()[def(k) + regrec::kPoints]; }
  void velocities(i64 k, double vl, double vu) {
    RegionView(iw(), def(k))[regrec::kLowerVelocity] = vl;
    RegionView(iw(), def(k))[regrec::kUpperVelocity] = vu;
  }
  // A new grid array of the given coordinates (the profile, if any, must
  // be made afterwards).
  void set_grid(i64 k, const std::vector<double>& c) {
    const i64 g = take(static_cast<i64>(c.size()) + 1);
    for (std::size_t i = 0; i < c.size(); ++i) storr(g + static_cast<i64>(i) + 1, iw(), c[i]);
    iw()[def(k) + regrec::kGrid] = g;
    iw()[def(k) + regrec::kPoints] = static_cast<i64>(c.size());
  }
  std::vector<double> coordinates(i64 k) const {
    const i64 g = iw()[def(k) + regrec::kGrid];
    std::vector<double> c;
    for (i64 i = 1; i <= points(k); ++i) c.push_back(loadr(g + i, iw()));
    return c;
  }

  // Constituent 1 is f(x), constituent 2 its complement, x the grid
  // coordinate; one site record per constituent.
  template <class F>
  void profile(i64 k, F f) {
    const Ws w = iw();
    const i64 n = points(k);
    const i64 a = take(2 * n + 2);
    w[a + yfarr::kPerPoint] = 2;
    const std::vector<double> c = coordinates(k);
    for (i64 i = 1; i <= n; ++i) {
      storr(site_fraction_word(a, n, 1, i), w, f(c[static_cast<std::size_t>(i - 1)]));
      storr(site_fraction_word(a, n, 2, i), w, 1.0 - f(c[static_cast<std::size_t>(i - 1)]));
    }
    w[phase(k) + phrec::kSiteFractions] = a;
    i64* next = &w[phase(k) + phrec::kSites];
    for (i64 j = 0; j < 2; ++j) {
      *next = take(siterec::kWords);
      w[*next + siterec::kValueIndex] = a + 2 + j * n;
      next = &w[*next + 1];
    }
  }
  // A per-point array holding 1, 2, ..., n.
  void per_point_array(i64 k) {
    const i64 n = points(k);
    const i64 a = take(n + 1);
    for (i64 i = 1; i <= n; ++i) storr(a + i, iw(), static_cast<double>(i));
    iw()[phase(k) + phrec::kVolumeFractions] = a;
  }
  std::vector<double> per_point_values(i64 k) const {
    const i64 a = iw()[phase(k) + phrec::kVolumeFractions];
    std::vector<double> v;
    for (i64 i = 1; i <= points(k); ++i) v.push_back(loadr(a + i, iw()));
    return v;
  }
  // The values of constituent j (0 or 1) through its site record.
  std::vector<double> values(i64 k, i64 j) const {
    const Ws w = iw();
    i64 s = w[phase(k) + phrec::kSites];
    if (j == 1) s = w[s + 1];
    const i64 first = w[s + siterec::kValueIndex];
    std::vector<double> v;
    for (i64 i = 0; i < points(k); ++i) v.push_back(loadr(first + i, w));
    return v;
  }

  // The output lines that `run` writes.
  template <class Run>
  std::string captured(Run run) {
    constexpr i64 kUnit = 87;
    const i64 output = output_unit();
    std::string text;
    {
      testing_support::CapturedUnit unit(kUnit);
      set_output_unit(kUnit);
      run();
      text = unit.text();
    }
    set_output_unit(output);
    return text;
  }
};

}  // namespace vn::testing
