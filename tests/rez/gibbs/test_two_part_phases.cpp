// Two-part phases: the disordered part counts F times for the extensive
// properties and once for the others, the magnetic term F times; the
// disordered fractions; the refused layouts. And the equal-sites test of
// partitioned phases of four ordered sublattices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/two_part_fixture.hpp"

namespace vn::testing {
namespace {

class TwoPartPhases : public GibbsTest {
 protected:
  void SetUp() override {
    GibbsTest::SetUp();
    set_tp(900.0);
  }
  // The ordered fractions: FE, NI on sublattices 1 and 2, C, VA on 3.
  const std::vector<double> y_ = {0.3, 0.7, 0.6, 0.4, 0.15, 0.85};
  static double xlogx(double v) { return v * std::log(v); }
};

TEST_F(TwoPartPhases, DisorderedPartCountsFTimes) {
  const TwoPart p = two_part_phase(*this, false);
  param("TC", "DIS", {"FE", "VA"}, {}, {}, {"1043"});
  param("TC", "DIS", {"NI", "VA"}, {}, {}, {"633"});
  two_part_fractions(*this, p, y_);
  // The substitutional sites (1.5 + 0.5) average the ordered fractions;
  // the interstitial fractions are taken as they are.
  const std::vector<i64> dis1 = list(p.disordered, 1);
  const std::vector<i64> dis2 = list(p.disordered, 2);
  const double xfe = (1.5 * 0.3 + 0.5 * 0.6) / 2.0;
  const double xni = 1.0 - xfe;
  EXPECT_NEAR(fraction(dis1[0]), xfe, 1e-15);
  EXPECT_NEAR(fraction(dis1[1]), xni, 1e-15);
  EXPECT_NEAR(fraction(dis2[0]), 0.15, 1e-15);
  EXPECT_NEAR(fraction(dis2[1]), 0.85, 1e-15);
  ASSERT_TRUE(calculate(p.ordered));
  EXPECT_DOUBLE_EQ(gzi2p2.factor, 2.0);
  const double t = temperature();
  const double rt = kR * t;
  const double xc = 0.15;
  const double xva = 0.85;
  const double gfe = -8000 + 3 * t - 2 * t * std::log(t) + 2e-6 * 100000.0;
  const double gni = -5000 + 1 * t - 2.5 * t * std::log(t);
  const double dis = xfe * xva * gfe + xni * xva * gni + xfe * xc * (-20000 + 5 * t) +
                     xni * xc * -10000.0 + xfe * xni * xva * (-12000 + 4 * t + 2500 * (xfe - xni)) +
                     xfe * xc * xva * -3000.0;
  const double y1fe = 0.3, y1ni = 0.7, y2fe = 0.6, y2ni = 0.4;
  const double ord = y1fe * y2ni * xva * -4000.0 + y1ni * y2fe * xva * (-3000 + t) +
                     y1fe * y1ni * y2fe * xva * 1500.0;
  const double entropy = 1.5 * (xlogx(y1fe) + xlogx(y1ni)) + 0.5 * (xlogx(y2fe) + xlogx(y2ni)) +
                         2.0 * (xlogx(xc) + xlogx(xva));
  EXPECT_NEAR(gsq0(1, 1) * rt, ord + 2.0 * dis + rt * entropy, 1e-8);
  // TC is no extensive property: the disordered part's counts once.
  EXPECT_NEAR(gsq0(2, 1), xfe * xva * 1043.0 + xni * xva * 633.0, 1e-10);
}

TEST_F(TwoPartPhases, MagneticTermCountsFTimes) {
  const TwoPart p = two_part_phase(*this, true);
  two_part_fractions(*this, p, y_);
  ASSERT_TRUE(calculate(p.ordered));
  const double with = gsq0(1, 1);
  const double xfe = (1.5 * 0.3 + 0.5 * 0.6) / 2.0;
  const double xni = 1.0 - xfe;
  const double tc = 0.85 * (1043.0 * xfe + 633.0 * xni);
  const double beta = 0.85 * (2.22 * xfe + 0.52 * xni);
  EXPECT_NEAR(gsq0(2, 1), tc, 1e-10);
  EXPECT_NEAR(gsq0(3, 1), beta, 1e-12);
  // Word 8 of the magnetic record keeps BMAGN times F.
  const i64 lad = w[p.disordered + phw::kAdditions];
  EXPECT_NEAR(loadr(lad + 8, w), 2.0 * beta, 1e-12);
  w[p.disordered + phw::kAdditions] = 0;
  ASSERT_TRUE(calculate(p.ordered));
  const double without = gsq0(1, 1);
  // Above the critical temperature, p = 0.4.
  const double tau = temperature() / tc;
  ASSERT_GT(tau, 1.0);
  const double d = 518.0 / 1125.0 + 11692.0 / 15975.0 * (1.0 / 0.4 - 1.0);
  const double g = -(std::pow(tau, -5) / 10.0 + std::pow(tau, -15) / 315.0 +
                     std::pow(tau, -25) / 1500.0) / d;
  EXPECT_NEAR(with - without, 2.0 * std::log(beta + 1.0) * g, 1e-12);
}

TEST_F(TwoPartPhases, DisorderedPartOfThreeSublatticesIsRefused) {
  const TwoPart p = two_part_phase(*this, false);
  const i64 three = phase_rec("THREE", {1.0, 1.0, 1.0}, "FE NI ; FE NI ; C VA");
  w[w[p.ordered + phw::kDisorderLink] + 5] = three;
  i64 ics = 1;
  gzqall(p.ordered, ics, w);
  EXPECT_EQ(code(), 1235);
  EXPECT_EQ(error_name(), "GZ2PHK");
  EXPECT_EQ(message(), "Not implemented yet");
  EXPECT_EQ(gsqc.phase, 0);
  reserr();
  const double before = fraction(list(three, 1)[0]);
  gz2phy(p.ordered, three, 1, w);
  EXPECT_EQ(code(), 1235);
  EXPECT_EQ(fraction(list(three, 1)[0]), before);
  reserr();
}

TEST_F(TwoPartPhases, MagneticBracketKeepsOnlyTheTermScaled) {
  // gz2ph1 saves, gz2ph2 (-1) leaves the term alone in the saved set,
  // gz2ph3 (F - 1) adds it F - 1 more times.
  gsq5.count = 2;
  const double before[3] = {1.5, -0.5, 4.0};
  gsq0(1, 1) = before[0];
  gsq1(2, 1, 1) = before[1];
  gsq2(pair(1, 2), 1) = before[2];
  gz2ph1(w);
  const double term[3] = {0.25, 0.125, -1.0};
  gsq0(1, 1) += term[0];
  gsq1(2, 1, 1) += term[1];
  gsq2(pair(1, 2), 1) += term[2];
  gz2ph2(w, -1.0);
  EXPECT_DOUBLE_EQ(gzi2p3.value[1], term[0]);
  gz2ph3(w, 2.0);
  EXPECT_DOUBLE_EQ(gsq0(1, 1), before[0] + 3.0 * term[0]);
  EXPECT_DOUBLE_EQ(gsq1(2, 1, 1), before[1] + 3.0 * term[1]);
  EXPECT_DOUBLE_EQ(gsq2(pair(1, 2), 1), before[2] + 3.0 * term[2]);
}

TEST_F(TwoPartPhases, FourOrderedSublatticesNeedEqualSites) {
  const i64 rec = phase_rec("L12", {1.0, 1.0, 1.0, 1.0}, "FE NI ; FE NI ; FE NI ; FE NI");
  gsqseq(rec, w);
  gzlyt3.n = 2;
  gzdis.first_sublattice_constituents = 2;
  struct Case {
    std::vector<double> sites;
    i64 code;
  };
  for (const Case& c : {Case{{1, 1, 1, 1}, 0}, Case{{1, 1, 1, 2}, 1234}}) {
    double sum = 0.0;
    for (double s : c.sites) sum += s;
    for (i64 t = 1; t <= 4; ++t)
      storr1(gzdis.site_ratio[t], c.sites[static_cast<std::size_t>(t - 1)] / sum);
    for (double& r : gsq0.r) r = 0.0;
    gzlyt3.q0[0] = 1.0;
    gzdis3(0, rec, w);
    EXPECT_EQ(code(), c.code);
    if (c.code != 0) {
      EXPECT_EQ(error_name(), "GZDIS3");
      EXPECT_EQ(message(), "NOT EQUAL SITES");
      EXPECT_EQ(gsq0(1, 1), 0.0);
    } else {
      EXPECT_EQ(gsq0(1, 1), 1.0);
    }
    reserr();
  }
  gzlyt3.q0[0] = 0.0;
}

}  // namespace
}  // namespace vn::testing
