// The system totals of the one-region couple (planar, 0 to 100 um, weight
// 1, u(B) 0.1 left and 0.3 right of the middle): its size and mean
// u-fractions computed here by the trapezoid rule, the element amounts of
// the redistribution's measuring mode, a correction of zero that leaves the
// site fractions, and the mass-balance report's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "numerics/solver_test_support.hpp"

namespace vn::testing {
namespace {

class SystemTotals : public OneRegionRun {
 protected:
  // Index of REZ element `name` in the u-fraction totals, and in the
  // amount arrays.
  static i64 element(const char* name) {
    i64 e = 0;
    for (ffel(e, rez()); e != kMissingInt; fnel(e, rez())) {
      std::string n(24, ' ');
      dcmb(n, e, rez());
      if (trim_blanks(n) == name) return e;
    }
    return 0;
  }
  static i64 shift() {
    const i64 header = lgwvok(rez());
    return header > 0 && rez()[header + ddr::kVacancyElement] != kMissingInt ? 1 : 0;
  }
  // Everything the report writes on the output unit.
  std::string report() {
    constexpr i64 kUnit = 88;
    const i64 output = sgteio[2];
    std::string text;
    {
      testing_support::CapturedUnit unit(kUnit);
      sgteio[2] = kUnit;
      std::vector<double> w1(2000), w2(2000);
      dchkms(w1.data(), w2.data(), iw(), p3(), rez(), ws2());
      text = unit.text();
    }
    sgteio[2] = output;
    return text;
  }
};

TEST_F(SystemTotals, OnePlanarRegionGivesItsLengthAndItsMeanFractions) {
  const i64 a = element("A");
  const i64 b = element("B");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  std::vector<double> uf(80, 9.0);
  double size = 0.0;
  dgtauf(lts_, uf.data(), size, 0, 0, iw(), p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(size, kRegionWidth, 1e-18);
  // Trapezoids over the step: 49 intervals at 0.1, one at 0.15, one at
  // 0.25 and 49 at 0.3 of 1 um each make 20 um, a mean of 0.2.
  EXPECT_NEAR(uf[static_cast<std::size_t>(b + shift() - 1)], 0.2, 1e-12);
  EXPECT_NEAR(uf[static_cast<std::size_t>(a + shift() - 1)], 0.8, 1e-12);
  double others = 0.0;
  for (std::size_t l = 0; l < uf.size(); ++l) {
    if (static_cast<i64>(l) != a + shift() - 1 && static_cast<i64>(l) != b + shift() - 1) others += uf[l];
  }
  EXPECT_EQ(others, 0.0);
  // No time step: all 0.
  dgtauf(0, uf.data(), size, 0, 0, iw(), p3(), rez());
  EXPECT_EQ(size, 0.0);
  EXPECT_EQ(uf, std::vector<double>(80, 0.0));
}

TEST_F(SystemTotals, TheAmountsMeasureAndAZeroCorrectionKeepsTheSiteFractions) {
  const i64 a = element("A");
  const i64 b = element("B");
  std::vector<double> rntot(80, 5.0), voltot(80, 5.0), rnsto(80, 5.0), volsto(80, 5.0);
  std::vector<double> redist(80, 0.0), wx(200), wp(200);
  dgttnm(0, lts_, rntot.data(), voltot.data(), rnsto.data(), volsto.data(), redist.data(), wx.data(),
         wp.data(), iw(), p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  // Neither element has fixed stoichiometry in ALPHA.
  EXPECT_NEAR(rntot[static_cast<std::size_t>(b - 1)], 0.2 * kRegionWidth, 1e-17);
  EXPECT_NEAR(rntot[static_cast<std::size_t>(a - 1)], 0.8 * kRegionWidth, 1e-17);
  EXPECT_NEAR(voltot[static_cast<std::size_t>(b - 1)], kRegionWidth, 1e-18);
  EXPECT_EQ(rnsto, std::vector<double>(80, 0.0));
  EXPECT_EQ(volsto, std::vector<double>(80, 0.0));
  const std::vector<double> before = profile(lts_);
  dgttnm(1, lts_, rntot.data(), voltot.data(), rnsto.data(), volsto.data(), redist.data(), wx.data(),
         wp.data(), iw(), p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<double> after = profile(lts_);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t p = 0; p < after.size(); ++p) EXPECT_NEAR(after[p], before[p], 1e-14) << p;
  // A correction of 0.01 in u(B) raises every point by it.
  redist[static_cast<std::size_t>(b - 1)] = 0.01;
  dgttnm(1, lts_, rntot.data(), voltot.data(), rnsto.data(), volsto.data(), redist.data(), wx.data(),
         wp.data(), iw(), p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<double> raised = profile(lts_);
  for (std::size_t p = 0; p < raised.size(); ++p) EXPECT_NEAR(raised[p], before[p] + 0.01, 1e-12) << p;
}

TEST_F(SystemTotals, TheReportListsTheFractionsAndTheSize) {
  word(mainrec::kCurrentTimeStep) = lts_;
  std::string out = report();
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_TRUE(has(out, " U-FRACTION IN SYSTEM:  A = .8  B = .2\n")) << out;
  EXPECT_TRUE(has(out, " TOTAL SIZE OF SYSTEM:  1E-04 [m]\n")) << out;
  EXPECT_FALSE(has(out, "TEMPERATURE:")) << out;
  EXPECT_FALSE(has(out, "INTERFACE:")) << out;
  for (std::size_t at = 0, end = 0; at < out.size(); at = end + 1) {
    end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    EXPECT_LE(end - at, 79u) << out.substr(at, end - at);
  }

  // Interface potentials at debug level 1: only a changed, set pair.
  vokdbg[1] = 1;
  i64 r1 = take(6), r2 = take(6), r3 = take(6);
  iw()[dws::kSavedPotentials] = r1;
  iw()[r1 + 1] = r2;
  iw()[r2 + 1] = r3;
  const i64 b = element("B");
  for (const i64 r : {r1, r2, r3}) {
    iw()[r + 2] = 3;
    iw()[r + 3] = b;
  }
  storr(r1 + 4, iw(), 2.0);
  storr(r1 + 5, iw(), 2.5);
  storr(r2 + 4, iw(), 2.0);
  storr(r2 + 5, iw(), 2.0);
  storr(r3 + 4, iw(), kMissingReal);
  storr(r3 + 5, iw(), 1.0);
  out = report();
  EXPECT_EQ(count_of(out, " INTERFACE:"), 1u) << out;
  EXPECT_TRUE(has(out, "  INTERFACE:    3 B         2.0000000        2.5000000        25.00    %\n")) << out;
  vokdbg[1] = 0;
  out = report();
  EXPECT_FALSE(has(out, "INTERFACE:")) << out;
}

}  // namespace
}  // namespace vn::testing
