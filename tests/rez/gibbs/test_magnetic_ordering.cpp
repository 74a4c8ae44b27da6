// Magnetic ordering: the series of the record against their closed forms,
// the contribution on the main path, the factor and Neel variants, the
// addition path, the read-back and the database text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

class Magnetic : public GibbsTest {
 protected:
  // g, g', g'' of word 2 (below) or 3 (above) of a record at tau.
  std::vector<double> g_at(i64 lad, i64 word, double tau) {
    const double tp[2] = {tau, 1.0};
    double out[6];
    gzefun(w[lad + word], -1, 0, tp, out, w);
    return {out[0], out[1], out[3]};
  }
  // Pure FE phase with the given TC and BMAGN parameters (texts).
  i64 iron(const std::string& name, const std::string& tc, const std::string& beta,
           double aff) {
    const i64 rec = phase_rec(name, {1.0}, "FE");
    param("TC", name, {"FE"}, {}, {}, {tc});
    param("BMAGN", name, {"FE"}, {}, {}, {beta});
    lad_ = magnetic(rec, 0.4, aff);
    fractions(rec, {1.0});
    return rec;
  }
  i64 lad_ = 0;
};

// Inden-Hillert-Jarl constants for a short-range fraction p.
struct Ihj {
  double d, a, b;
  explicit Ihj(double p) {
    const double x = 1.0 / p - 1.0;
    d = 518.0 / 1125.0 + 11692.0 / 15975.0 * x;
    a = -474.0 / 497.0 * x / d;
    b = -79.0 / 140.0 / p / d;
  }
  double below(double t) const {
    return 1.0 + b / t + a / 6.0 * std::pow(t, 3) + a / 135.0 * std::pow(t, 9) +
           a / 600.0 * std::pow(t, 15);
  }
  double above(double t) const {
    return -(std::pow(t, -5) / 10.0 + std::pow(t, -15) / 315.0 + std::pow(t, -25) / 1500.0) / d;
  }
};

TEST_F(Magnetic, SeriesOfTheRecord) {
  std::string below;
  std::string above;
  magnetic_function_texts(0.28, below, above);
  EXPECT_EQ(below.rfind(" 1-8.60338755E-01*TAO**(-1)", 0), 0u) << below;
  const Ihj ihj(0.28);
  EXPECT_NEAR(ihj.d, 2.3424565, 1e-7);
  const i64 rec = phase_rec("BCC", {1.0}, "FE NI");
  const i64 lad = magnetic(rec, 0.28, -1.0);
  EXPECT_EQ(w[lad + 1], 1);
  EXPECT_DOUBLE_EQ(loadr(lad + 6, w), -1.0);
  for (const double tau : {0.3, 0.8, 1.0}) {
    EXPECT_NEAR(g_at(lad, 2, tau)[0], ihj.below(tau), 1e-8) << tau;
  }
  for (const double tau : {1.0, 1.5, 3.0}) {
    EXPECT_NEAR(g_at(lad, 3, tau)[0], ihj.above(tau), 1e-9) << tau;
  }
  // The limit series of word 4.
  const double t = 0.7;
  EXPECT_NEAR(g_at(lad, 4, t)[0],
              1.0 - 3195.0 / 4144.0 / t - 225.0 / 1036.0 * std::pow(t, 3) -
                  5.0 / 518.0 * std::pow(t, 9) - 9.0 / 4144.0 * std::pow(t, 15),
              1e-8);

  // Within 1E-6 of 0.4 the same series (four terms and the 1); 0.3 takes
  // the alternative with the tau**21 and tau**(-49) terms.
  const i64 near = magnetic(rec, 0.40000001, -1.0);
  EXPECT_EQ(w[w[near + 2] + 1], 5);
  EXPECT_NEAR(g_at(near, 2, 0.8)[0], Ihj(0.40000001).below(0.8), 1e-8);
  const i64 alt = magnetic(rec, 0.3, -1.0);
  EXPECT_EQ(w[w[alt + 2] + 1], 6);
  const double x = 1.0 / 0.3 - 1.0;
  const double d = 0.33471979 + 0.49649686 * x;
  const double a = -0.63570895 * x / d;
  const double b = -0.38438376 / 0.3 / d;
  const double tb = 0.9;
  EXPECT_NEAR(g_at(alt, 2, tb)[0],
              1.0 + b / tb + a / 6 * std::pow(tb, 3) + a / 135 * std::pow(tb, 9) +
                  a / 600 * std::pow(tb, 15) + a / 1617 * std::pow(tb, 21),
              1e-8);
  const double ta = 1.1;
  EXPECT_NEAR(g_at(alt, 3, ta)[0],
              -(std::pow(ta, -7) / 21 + std::pow(ta, -21) / 630 + std::pow(ta, -35) / 2975 +
                std::pow(ta, -49) / 8232) /
                  d,
              1e-9);
}

TEST_F(Magnetic, ShortRangeFractionOutsideZeroToOneIsRefused) {
  for (const double p : {0.0, 1.0, -0.2, 1.5}) {
    i64 lad = 7;
    gscmgn(lad, p, -1.0, w);
    EXPECT_EQ(code(), 1149) << p;
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GSCMGN");
    EXPECT_EQ(lad, 0);
    reserr();
  }
}

TEST_F(Magnetic, ContributionAtTheCriticalTemperatureAndFarAbove) {
  // tau exactly 1 takes the function below.
  const i64 rec = iron("FCC", "1000", "2", -3.0);
  ASSERT_TRUE(calculate(rec));
  EXPECT_NEAR(gsq0(1, 1), Ihj(0.4).below(1.0) * std::log(3.0), 1e-8);
  EXPECT_DOUBLE_EQ(loadr(lad_ + 7, w), 1000.0);
  EXPECT_DOUBLE_EQ(loadr(lad_ + 8, w), 2.0);
  EXPECT_DOUBLE_EQ(loadr(lad_ + 9, w), 0.0);
  // Above 10 Tc nothing is added, but the record still gets Tc and beta.
  const i64 hot = iron("HOT", "90", "1.5", -3.0);
  ASSERT_TRUE(calculate(hot));
  EXPECT_EQ(gsq0(1, 1), 0.0);
  EXPECT_DOUBLE_EQ(loadr(lad_ + 7, w), 90.0);
  EXPECT_DOUBLE_EQ(loadr(lad_ + 8, w), 1.5);
}

TEST_F(Magnetic, TemperatureDerivativesAndTheFunctionCacheBelowAndAboveTc) {
  // Pure FE with Tc 1000 and no other parameter: slot 1 holds the magnetic
  // term v alone, slot 1 word 2 d(Tv)/dT / T and word 3 d2(Tv)/dT2 / T.
  const i64 rec = iron("FCC", "1000", "2", -3.0);
  auto v_at = [&](double t) {
    set_tp(t);
    EXPECT_TRUE(calculate(rec));
    return gsq0(1, 1);
  };
  for (const double t : {800.0, 1300.0}) {
    const double h = 1e-2;
    const double up = (t + h) * v_at(t + h);
    const double down = (t - h) * v_at(t - h);
    const double mid = t * v_at(t);
    const double first = gsq0(1, 2);
    const double second = gsq0(1, 3);
    // The differences are good to about 1E-13 (first, near 1E-3 .. 6E-5)
    // and 1E-12 (second, near 2E-6 .. 2E-7).
    EXPECT_NEAR(first, (up - down) / (2 * h) / t, 1e-11) << t;
    EXPECT_NEAR(second, (up - 2 * mid + down) / (h * h) / t, 1e-10) << t;
    // The function evaluated last is left as the evaluator leaves it: its
    // six cached values are those of a direct evaluation at tau, under no
    // stamp.
    const i64 func = w[lad_ + (t <= 1000.0 ? 2 : 3)];
    std::vector<i64> left(w.at(func + 2), w.at(func + 10));
    const double tp[2] = {t / 1000.0, 1.0};
    double out[6];
    gzefun(func, -1, 0, tp, out, w);
    EXPECT_EQ(left, std::vector<i64>(w.at(func + 2), w.at(func + 10))) << t;
    EXPECT_EQ(w[func + 2], 0) << t;
  }
}

TEST_F(Magnetic, NegativeCriticalTemperatureAndTheNeelTemperature) {
  // With AFF -3 a negative Tc is used as -Tc/3, derivatives included.
  const i64 rec = phase_rec("BCC", {1.0}, "FE NI");
  param("TC", "BCC", {"FE"}, {}, {}, {"-900"});
  param("TC", "BCC", {"NI"}, {}, {}, {"-600"});
  param("BMAGN", "BCC", {"FE"}, {}, {}, {"2"});
  param("BMAGN", "BCC", {"NI"}, {}, {}, {"1"});
  const i64 lad = magnetic(rec, 0.4, -3.0);
  fractions(rec, {0.5, 0.5});
  ASSERT_TRUE(calculate(rec));
  EXPECT_DOUBLE_EQ(gsq0(2, 1), 250.0);
  EXPECT_DOUBLE_EQ(gsq1(1, 2, 1), 300.0);
  EXPECT_DOUBLE_EQ(gsq1(2, 2, 1), 200.0);
  EXPECT_DOUBLE_EQ(loadr(lad + 7, w), 250.0);
  const double ent = std::log(0.5);
  EXPECT_NEAR(gsq0(1, 1) - ent, Ihj(0.4).above(4.0) * std::log(2.5), 1e-9);

  // AFF 0: the negative Tc adds nothing; a Neel temperature does.
  storr(lad + 6, w, 0.0);
  ASSERT_TRUE(calculate(rec));
  EXPECT_NEAR(gsq0(1, 1), ent, 1e-14);
  param("NT", "BCC", {"FE"}, {}, {}, {"2000"});
  param("NT", "BCC", {"NI"}, {}, {}, {"2000"});
  ASSERT_TRUE(calculate(rec));
  EXPECT_NEAR(gsq0(1, 1) - ent, Ihj(0.4).below(0.5) * std::log(2.5), 1e-9);
  EXPECT_DOUBLE_EQ(loadr(lad + 9, w), 2000.0);
  EXPECT_DOUBLE_EQ(loadr(lad + 7, w), 0.0);

  double v = -1.0;
  const i64 iph = index_of("BCC");
  gzaddp(iph, 1, "NT", v, w);
  EXPECT_DOUBLE_EQ(v, 2000.0);
  gzaddp(iph, 1, "BMAGN", v, w);
  EXPECT_DOUBLE_EQ(v, 1.5);
  gzaddp(iph, 1, "G", v, w);
  EXPECT_EQ(code(), 1238);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GZADDP");
  EXPECT_EQ(message(), "ILLEGAL IDENTIFIER");
  reserr();
  // With a factor the Neel word holds 0.
  storr(lad + 6, w, -3.0);
  ASSERT_TRUE(calculate(rec));
  gzaddp(iph, 1, "NT", v, w);
  EXPECT_EQ(v, 0.0);
  gzaddp(iph, 1, "TC", v, w);
  EXPECT_DOUBLE_EQ(v, 250.0);
  // A phase without additions gives 0.
  phase_rec("LIQ", {1.0}, "FE NI");
  gzaddp(index_of("LIQ"), 1, "TC", v, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(v, 0.0);
}

TEST_F(Magnetic, AdditionPath) {
  const i64 rec = phase_rec("BCC", {1.0}, "FE NI");
  const i64 lad = magnetic(rec, 0.4, -3.0);
  const Ihj ihj(0.4);
  const double t = 1000.0;
  // Bit 1 alone: the value and the T derivative.
  setb(1, &rez504.request_bits);
  double crt[4] = {-3000.0, 0.0, 0.0, 0.0};
  double beta[4] = {2.0, 0.0, 0.0, 0.0};
  double val[4];
  gsemgn(lad, crt, beta, val, w);
  EXPECT_DOUBLE_EQ(crt[0], 1000.0);
  const double l = std::log(3.0);
  const double h = 1e-4;
  EXPECT_NEAR(val[0], ihj.below(1.0) * l, 1e-9);
  // d/dT of RT g ln(1+b), divided by RT.
  const double num = (kR * (t + h) * ihj.above((t + h) / 1000.0) -
                      kR * (t - h) * ihj.below((t - h) / 1000.0)) *
                     l / (2 * h) / (kR * t);
  EXPECT_NEAR(val[1], num, 1e-4);
  EXPECT_DOUBLE_EQ(loadr(lad + 9, w), val[0]);
  rez504.request_bits = 0;
  // Beyond 10 Tc: zero.
  double low[4] = {50.0, 0.0, 0.0, 0.0};
  gsemgn(lad, low, beta, val, w);
  EXPECT_EQ(val[0], 0.0);
  EXPECT_DOUBLE_EQ(loadr(lad + 7, w), 50.0);
}

TEST_F(Magnetic, DatabaseText) {
  const i64 rec = phase_rec("BCC", {1.0}, "FE NI");
  const i64 lad = magnetic(rec, 0.28, -1.0);
  std::string text(400, ' ');
  i64 pos = 0;
  gzwmgn(lad, text, pos, w);
  const std::string head = "Magnetic function below Curie Temperature$";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text[head.size()], ' ');
  const std::string second = "$Magnetic function above Curie Temperature$";
  const std::size_t at = text.find(second);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(text[at + second.size()], ' ');
  EXPECT_NE(text[at + second.size() + 1], ' ');
  EXPECT_EQ(text[static_cast<std::size_t>(pos - 2)], '$');
  EXPECT_EQ(text.find_first_not_of(' ', static_cast<std::size_t>(pos - 1)), std::string::npos);
  EXPECT_NE(text.find("TAO**(-25)"), std::string::npos);
}

}  // namespace
}  // namespace vn::testing
