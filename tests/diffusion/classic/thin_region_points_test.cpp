// Two points added to a region next to a thin region, on the two-region
// cell of TwoRegionRecords: region R1 is made 2 um thin (points every
// 0.5 um), region R2 keeps 5 points over 50 um. Profiles are linear in x,
// so the values at the new points are known exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "diffusion/classic/thin_region_points.hpp"
#include "diffusion/classic/two_region_fixture.hpp"
#include "numerics/solver_test_support.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"

namespace vn::testing {
namespace {

// Checks that dadgpu and dadgpl refine the grid of a wide region beside a thin one and interpolate
// its site fractions and per-point array. SetUp rewrites the base fixture's records, run calls one
// of the two routines and returns what it printed, and the tests read the results back from the
// shared workspace. After a run the arrays must be looked up again through the region and phase
// records, since they then hold 7 points instead of 5.
class ThinRegionPoints : public TwoRegionRecords {
 protected:
  void SetUp() override {
    TwoRegionRecords::SetUp();
    if (HasFatalFailure()) return;
    const i64 thin = region(0);
    for (i64 p = 1; p <= 5; ++p) storr(iw()[thin + regrec::kGrid] + p, iw(), 0.5e-6 * static_cast<double>(p - 1));
    storc(24, iw().at(region(1) + regrec::kName), fixed_width("R2", 24));
    // Three constituent profiles y_k = 0.1*k + 1000*k*x and a per-point
    // array 2000*x on R2.
    const i64 lap = iw()[region(1) + regrec::kFirstPhase];
    // Two words precede the 15 values: the record length and the number of constituents per point.
    // The values of one constituent lie together, so constituent k starts at sf_ + 2 + (k - 1) *
    // 5.
    sf_ = take(3 * 5 + 2);
    iw()[sf_ + yfarr::kPerPoint] = 3;
    i64 prev = 0;
    for (i64 k = 1; k <= 3; ++k) {
      for (i64 p = 1; p <= 5; ++p)
        storr(site_fraction_word(sf_, 5, k, p), iw(), profile(k, x_of(p)));
      const i64 c = take(siterec::kWords);
      iw()[c + siterec::kValueIndex] = site_fraction_word(sf_, 5, k, 1);
      if (prev > 0)
        iw()[prev + siterec::kNext] = c;
      else
        iw()[lap + phrec::kSites] = c;
      prev = c;
    }
    iw()[lap + phrec::kSiteFractions] = sf_;
    const i64 pp = take(6);
    for (i64 p = 1; p <= 5; ++p) storr(pp + p, iw(), 2000.0 * x_of(p));
    iw()[lap + phrec::kVolumeFractions] = pp;
  }
  static double x_of(i64 p) { return 12.5e-6 * static_cast<double>(p - 1); }
  static double profile(i64 k, double x) { return 0.1 * static_cast<double>(k) + 1000.0 * static_cast<double>(k) * x; }
  i64 region(int k) const { return iw()[links_[k] + linkrec::kRegion]; }

  // True for lower selects dadgpu, whose message names the lower part; false selects dadgpl and
  // the upper part. lir is the link of the region to refine, nir that of its thin neighbour. The
  // text must be read while unit is in scope, and the earlier output unit is restored afterwards.
  std::string run(bool lower, i64 lir, i64 nir, std::string& name) {
    constexpr i64 kUnit = 86;
    const i64 output = output_unit();
    std::string text;
    std::vector<double> w1(64), w2(64);
    {
      testing_support::CapturedUnit unit(kUnit);
      set_output_unit(kUnit);
      if (lower) dadgpu(lir, nir, name, w1.data(), w2.data(), iw(), 24);
      else dadgpl(lir, nir, name, w1.data(), w2.data(), iw(), 24);
      text = unit.text();
    }
    set_output_unit(output);
    return text;
  }
  i64 sf_ = 0;
};

TEST_F(ThinRegionPoints, LowerPartGetsPointsAtTheThinIntervalAndWidthWithInterpolatedValues) {
  std::string name;
  const std::string text = run(true, links_[1], links_[0], name);
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(text, " ADDING 2 POINTS TO GRID IN LOWER PART OF REGION R2\n");
  EXPECT_EQ(trim_blanks(name), "R2");
  const i64 d = region(1);
  ASSERT_EQ(iw()[d + regrec::kPoints], 7);
  // The new points lie at the thin region's interval, 0.5 um, and at its width, 2 um, from the
  // start of R2. At 2 um the first constituent must be 0.1 + 1000 * 2e-6 = 0.102.
  const std::vector<double> expected = {0.0, 0.5e-6, 2e-6, 12.5e-6, 25e-6, 37.5e-6, 50e-6};
  const i64 lap = iw()[d + regrec::kFirstPhase];
  const i64 pp = iw()[lap + phrec::kVolumeFractions];
  EXPECT_EQ(iw()[pp], 8);
  i64 k = 1;
  for (i64 c = iw()[lap + phrec::kSites]; c > 0; c = iw()[c + 1], ++k) {
    const i64 first = iw()[c + siterec::kValueIndex];
    EXPECT_EQ(first, iw()[lap + phrec::kSiteFractions] + 2 + (k - 1) * 7);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(loadr(iw()[d + regrec::kGrid] + 1 + static_cast<i64>(i), iw()), expected[i], 1e-18);
      EXPECT_NEAR(loadr(first + static_cast<i64>(i), iw()), profile(k, expected[i]), 1e-14) << k << " " << i;
      EXPECT_NEAR(loadr(pp + 1 + static_cast<i64>(i), iw()), 2000.0 * expected[i], 1e-14);
    }
  }
  // k starts at 1 and rises once per site record, so 4 proves that three were visited; an empty
  // chain would skip the checks in the loop.
  EXPECT_EQ(k, 4);
}

TEST_F(ThinRegionPoints, UpperPartGetsPointsBelowItsEnd) {
  // R2 thin now, R1 over 50 um gets points at 48 and 49.5 um.
  const i64 thin = region(1);
  for (i64 p = 1; p <= 5; ++p) storr(iw()[thin + regrec::kGrid] + p, iw(), 0.5e-6 * static_cast<double>(p - 1));
  for (i64 p = 1; p <= 5; ++p) storr(iw()[region(0) + regrec::kGrid] + p, iw(), x_of(p));
  storc(24, iw().at(region(0) + regrec::kName), fixed_width("R1", 24));
  std::string name;
  EXPECT_EQ(run(false, links_[0], links_[1], name), " ADDING 2 POINTS TO GRID IN UPPER PART OF REGION R1\n");
  ASSERT_EQ(iw()[region(0) + regrec::kPoints], 7);
  // Here the distances count back from the far end: 50 - 2 = 48 um and 50 - 0.5 = 49.5 um.
  const std::vector<double> expected = {0.0, 12.5e-6, 25e-6, 37.5e-6, 48e-6, 49.5e-6, 50e-6};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(loadr(iw()[region(0) + regrec::kGrid] + 1 + static_cast<i64>(i), iw()), expected[i], 1e-18);
  }
}

TEST_F(ThinRegionPoints, NothingWhenTheIntervalIsNoWiderThanTheThinRegion) {
  // R1 is now 50 um wide, so the 12.5 um interval of R2 needs no extra points. The unchanged sf_
  // pointer shows that the site-fraction array was not replaced either.
  for (i64 p = 1; p <= 5; ++p) storr(iw()[region(0) + regrec::kGrid] + p, iw(), 12.5e-6 * static_cast<double>(p - 1));
  std::string name = "unchanged";
  EXPECT_EQ(run(true, links_[1], links_[0], name), "");
  EXPECT_EQ(name, "unchanged");
  EXPECT_EQ(iw()[region(1) + regrec::kPoints], 5);
  EXPECT_EQ(iw()[iw()[region(1) + regrec::kFirstPhase] + phrec::kSiteFractions], sf_);
}

TEST_F(ThinRegionPoints, MissingRecordsAreErrors) {
  struct Case {
    i64 lir, nir;
    const char* message;
  };
  // A zero link is reported as LIR or NIR. links_[2] is a link without a region, so it gets one
  // step further and is reported as LRG or NRG.
  const Case cases[] = {
      {links_[1], 0, "NIR = 0 "},
      {links_[1], links_[2], "NRG = 0 "},
      {0, links_[0], "LIR = 0 "},
      {links_[2], links_[0], "LRG = 0 "},
  };
  for (const Case& c : cases) {
    reserr();
    std::string name;
    run(true, c.lir, c.nir, name);
    EXPECT_EQ(fel1.code, 1234) << c.message;
    EXPECT_EQ(trim_blanks(fel2.name), "DADGPU");
    EXPECT_EQ(trim_blanks(fel2.message), trim_blanks(c.message));
    EXPECT_EQ(iw()[region(1) + regrec::kPoints], 5);
  }
  reserr();
}

}  // namespace
}  // namespace vn::testing
