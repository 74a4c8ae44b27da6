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
#include "database/constitution_cache.hpp"
#include "diffusion/data/zero_volume_phases.hpp"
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
    const i64 output = output_unit();
    std::string text;
    {
      testing_support::CapturedUnit unit(kUnit);
      set_output_unit(kUnit);
      std::vector<double> w1(2000), w2(2000);
      dchkms(w1.data(), w2.data(), iw(), p3(), rez(), ws2());
      text = unit.text();
    }
    set_output_unit(output);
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
  vokdbg.level = 1;
  i64 r1 = take(savedpot::kWords), r2 = take(savedpot::kWords), r3 = take(savedpot::kWords);
  iw()[dws::kSavedPotentials] = r1;
  iw()[r1 + savedpot::kNext] = r2;
  iw()[r2 + savedpot::kNext] = r3;
  const i64 b = element("B");
  for (const i64 r : {r1, r2, r3}) {
    iw()[r + savedpot::kKey] = 3;
    iw()[r + savedpot::kElement] = b;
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
  vokdbg.level = 0;
  out = report();
  EXPECT_FALSE(has(out, "INTERFACE:")) << out;
}

// The element the diffusion data exclude (the vacancy) has no u-fraction
// of its own: its place stays 0 and the report never names it.
TEST_F(SystemTotals, TheExcludedElementIsNeverListed) {
  const i64 header = lgwvok(rez());
  ASSERT_GT(header, 0);
  const i64 excluded = rez()[header + ddr::kVacancyElement];
  ASSERT_NE(excluded, kMissingInt) << "the fixture's diffusion data exclude the vacancy";
  std::string name(24, ' ');
  dcmb(name, excluded, rez());
  std::vector<double> uf(80, 9.0);
  double size = 0.0;
  dgtauf(lts_, uf.data(), size, 0, 0, iw(), p3(), rez());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(uf[static_cast<std::size_t>(excluded + shift() - 1)], 0.0);
  word(mainrec::kCurrentTimeStep) = lts_;
  const std::string out = report();
  EXPECT_FALSE(has(out, concat({" ", trim_blanks(name), " ="}))) << out;
  EXPECT_TRUE(has(out, " A = ")) << out;
}

// Five elements with u-fractions of many digits do not fit on one line:
// the report breaks only between items and indents the continuation by 23
// columns.
class ManyElementTotals : public SystemTotals {
 protected:
  ManyElementTotals() {
    tdb_text_ = std::string(kIdealBinaryTdb) +
                " ELEMENT C    FCC_A1        30.0 0.0 0.0 !\n"
                " ELEMENT D    FCC_A1        40.0 0.0 0.0 !\n"
                " ELEMENT E    FCC_A1        50.0 0.0 0.0 !\n"
                " PHASE BETA % 1 1 !\n"
                " CONSTITUENT BETA :C,D,E : !\n"
                " PARAMETER G(BETA,C;0) 298.15 0; 6000 N !\n"
                " PARAMETER G(BETA,D;0) 298.15 0; 6000 N !\n"
                " PARAMETER G(BETA,E;0) 298.15 0; 6000 N !\n";
    elements_ = "A B C D E";
  }
};

TEST_F(ManyElementTotals, LongReportLinesContinueIndented) {
  // u(B) of many digits at every point.
  const i64 n = kRegionPoints;
  const i64 a = iw()[lap_ + phrec::kSiteFractions];
  for (i64 p = 1; p <= n; ++p) {
    storr(site_fraction_word(a, n, 1, p), iw(), 1.0 - 0.123456789012);
    storr(site_fraction_word(a, n, 2, p), iw(), 0.123456789012);
  }
  word(mainrec::kCurrentTimeStep) = lts_;
  const std::string out = report();
  ASSERT_EQ(fel1.code, 0) << message();
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    lines.push_back(out.substr(at, end - at));
    at = end == std::string::npos ? out.size() : end + 1;
  }
  ASSERT_GE(lines.size(), 3u) << out;
  EXPECT_EQ(lines[0].rfind(" U-FRACTION IN SYSTEM:", 0), 0u) << out;
  // The continuation: 23 columns, then the next item, whose break
  // character prints as a blank, its name and " =".
  ASSERT_EQ(lines[1].rfind(std::string(24, ' '), 0), 0u) << out;
  ASSERT_GT(lines[1].size(), 24u) << out;
  EXPECT_NE(lines[1][24], ' ') << out;
  EXPECT_EQ(lines[1].find(" = ", 24), lines[1].find_first_of(' ', 24)) << out;
  for (const std::string& l : lines) EXPECT_LE(l.size(), 79u) << l;
  for (const char* e : {" A = ", " B = ", " C = ", " D = ", " E = "}) {
    EXPECT_TRUE(has(lines[0] + "\n" + lines[1], e)) << e << "\n" << out;
  }
}

// A zero-volume phase GAMMA (C) dispersed in the ALPHA region: where its
// volume fraction reaches 1 the point adds nothing; elsewhere the matrix
// counts with its share 1 − f times 1/(1 − f), that is fully.
class ZeroVolumeTotals : public SystemTotals {
 protected:
  ZeroVolumeTotals() {
    tdb_text_ = std::string(kIdealBinaryTdb) +
                " ELEMENT C    GRAPHITE      12.0 0.0 0.0 !\n"
                " PHASE GAMMA % 1 1 !\n"
                " CONSTITUENT GAMMA :C : !\n"
                " PARAMETER G(GAMMA,C;0) 298.15 0; 6000 N !\n";
    elements_ = "A B C";
  }
};

TEST_F(ZeroVolumeTotals, PointsFullOfAZeroVolumePhaseAddNothing) {
  const i64 n = kRegionPoints;
  // C is zero-volume in the diffusion data, so GAMMA is a zero-volume phase.
  const i64 header = lgwvok(rez());
  ASSERT_GT(header, 0);
  const i64 sp = ispeln(element("C"), rez());
  ASSERT_GT(sp, 0);
  const i64 nsp = 20;
  i64 flags = 0;
  dtake(flags, nsp + 2, rez());
  rez()[flags + 1] = nsp;
  rez()[flags + 1 + sp] = 1;
  const i64 kept = rez()[header + ddr::kZeroVolumeSpecies];
  rez()[header + ddr::kZeroVolumeSpecies] = flags;
  i64 gamma = 0;
  gspha("GAMMA", gamma, rez());
  ASSERT_TRUE(dczvp(gamma, Ws(), rez()));
  // GAMMA dispersed in the region: volume fraction 1 up to point 50, 0.5
  // from point 51 (the middle, u(B) = 0.2) on; its own site fractions not
  // stored yet.
  const i64 lap = add_matrix_phase(iw(), region_, gamma);
  iw()[lap + phrec::kType] = phrec::kSpheroid;
  const i64 vf = take(n + 1);
  for (i64 p = 1; p <= n; ++p) storr(vf + p, iw(), p <= 50 ? 1.0 : 0.5);
  iw()[lap + phrec::kVolumeFractions] = vf;
  const i64 sf = take(n + 2);
  iw()[sf + yfarr::kPerPoint] = 1;
  for (i64 p = 1; p <= n; ++p) storr(site_fraction_word(sf, n, 1, p), iw(), kMissingReal);
  iw()[lap + phrec::kSiteFractions] = sf;

  std::vector<double> uf(80, 9.0);
  double size = 0.0;
  dgtauf(lts_, uf.data(), size, 0, 0, iw(), p3(), rez());
  rez()[header + ddr::kZeroVolumeSpecies] = kept;
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_NEAR(size, kRegionWidth, 1e-18);
  // Trapezoids of 1 um: 0 up to point 50, then u(B) 0.2 at point 51 and
  // 0.3 beyond: (0 + 0.2)/2 + (0.2 + 0.3)/2 + 49 * 0.3 = 15.05 um of B;
  // likewise 35.45 um of A.
  EXPECT_NEAR(uf[static_cast<std::size_t>(element("B") + shift() - 1)], 0.1505, 1e-12);
  EXPECT_NEAR(uf[static_cast<std::size_t>(element("A") + shift() - 1)], 0.3545, 1e-12);
  EXPECT_EQ(uf[static_cast<std::size_t>(element("C") + shift() - 1)], 0.0);
}

}  // namespace
}  // namespace vn::testing
