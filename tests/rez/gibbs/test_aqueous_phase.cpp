// The aqueous phase calculation on a small aqueous phase (H2O, NA+1, CL-1,
// VA): the Debye-Hueckel and HKF forms against their formulas computed
// here, derivatives against finite differences, the solvent rule, the
// charge rules, the models without a configurational term, the constituent
// limit and the Debye-Hueckel A.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fake_water.hpp"
#include "rez/gibbs/models.hpp"
#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kCal = 4.1845124;
// The constituents in the order the phase lists them, their charges and
// database G (J/mol), one G per constituent in that order.
const char* const kNames[4] = {"CL-1", "H2O", "NA+1", "VA"};
constexpr double kZ[4] = {-1.0, 0.0, 1.0, 0.0};
constexpr double kG[4] = {-131000.0, -237000.0, -262000.0, 0.0};
// Born coefficients of CL-1 and NA+1 (J/mol).
constexpr double kBornCl = 1.4560e5 * kCal;
constexpr double kBornNa = 0.3306e5 * kCal;

class AqueousPhase : public GibbsTest {
 protected:
  void SetUp() override {
    GibbsTest::SetUp();
    fake_water = FakeWater{};
    bornw = BornwBlock{};
  }
  void TearDown() override {
    fake_water = FakeWater{};
    GibbsTest::TearDown();
  }

  // The phase AQUEOUS of excess model `model`; the charges through the
  // element ZE or stored with the species.
  i64 build(i64 model, bool with_ze) {
    for (const char* e : {"H", "O", "NA", "CL"}) element(e);
    species("H2O", {"H", "O"}, {2.0, 1.0});
    if (with_ze) {
      element("ZE");
      species("NA+1", {"NA", "ZE"}, {1.0, -1.0});
      species("CL-1", {"CL", "ZE"}, {1.0, 1.0});
    } else {
      species("NA+1", {"NA", "/-"}, {1.0, -1.0});
      species("CL-1", {"CL", "/-"}, {1.0, 1.0});
    }
    const i64 rec = phase_with_type("AQUEOUS", "A", {1.0}, "H2O NA+1 CL-1 VA");
    EXPECT_EQ(names(rec, 1), (std::vector<std::string>{"CL-1", "H2O", "NA+1", "VA"}));
    w[rec + phw::kExcessModel] = model;
    for (int k = 0; k < 4; ++k) param("G", "AQUEOUS", {kNames[k]}, {}, {}, {std::to_string(kG[k])});
    if (model == 9) {
      param("BMAGN", "AQUEOUS", {"CL-1"}, {}, {}, {std::to_string(kBornCl)});
      param("BMAGN", "AQUEOUS", {"NA+1"}, {}, {}, {std::to_string(kBornNa)});
    }
    set_tp(298.15);
    return rec;
  }
  bool run(i64 rec, const std::vector<double>& y, bool values_only = false) {
    fractions(rec, y);
    i64 ics = 1;
    gsqc.phase = 0;
    if (values_only) {
      gzqaql1(rec, ics, w);
    } else {
      gzqaql(rec, ics, w);
    }
    return code() == 0;
  }
  double rt() const { return kR * rez508.tp[0]; }
  // G of the end members weighted by the fractions (VA counts 1), per RT.
  double end_members(const std::vector<double>& y) const {
    return (y[0] * kG[0] + y[1] * kG[1] + y[2] * kG[2] + kG[3]) / rt();
  }

  // G/RT of the Debye-Hueckel form at 25 C computed by hand (the solvent,
  // constituent `sv` 0-based, the largest fraction), with the end members.
  static double debye_huckel_value(const std::vector<double>& y, std::size_t sv) {
    const double yw = y[sv];
    double s = 0.0;
    double charge = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
      s += y[i] * (std::log(y[i]) - 1.0 - std::log(yw));
      charge += y[i] * kZ[i] * kZ[i];
    }
    s += yw * std::log(yw);
    const double ionic = 27.7542175 * charge / yw;
    const double mstar = (1.0 - yw) * 55.508435 / yw;
    const double a = 0.5091;
    const double x = std::sqrt(ionic), d = 1.0 + 1.5 * x;
    const double f0 = a / 3.375 * (2.25 * ionic - 3.0 * x + 2.0 * std::log(d));
    const double lnaw = -0.0360304 * a * std::pow(ionic, 1.5) / d - 0.0180152 * mstar;
    const double rt = kR * 298.15;
    return s + 1.0 + yw * (lnaw - std::log(yw) - 0.12444459290191899 * f0) +
           (y[0] * kG[0] + y[1] * kG[1] + y[2] * kG[2] + kG[3]) / rt;
  }

  // The Debye-Hueckel form at 25 C: the value computed by hand, its
  // fraction derivatives against central differences of the value and of
  // the first derivatives the phase returns (the solvent, constituent `sv`
  // 0-based, stays the largest fraction under the steps).
  void expect_debye_huckel(i64 rec, const std::vector<double>& y, std::size_t sv) {
    const double yw = y[sv];
    double s = 0.0;
    double charge = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
      s += y[i] * (std::log(y[i]) - 1.0 - std::log(yw));
      charge += y[i] * kZ[i] * kZ[i];
    }
    s += yw * std::log(yw);
    const double ionic = 27.7542175 * charge / yw;
    const double mstar = (1.0 - yw) * 55.508435 / yw;
    const double a = 0.5091;
    const double x = std::sqrt(ionic), d = 1.0 + 1.5 * x;
    const double lnaw = -0.0360304 * a * std::pow(ionic, 1.5) / d - 0.0180152 * mstar;
    EXPECT_NEAR(aqspp.water_activity, std::exp(lnaw), 1e-13);
    EXPECT_NEAR(aqspp.osmotic_coefficient, -55.508435 * lnaw / mstar, 1e-12);
    EXPECT_NEAR(aqspp.ionic_strength, ionic, 1e-13);
    EXPECT_NEAR(aqspp.solute_molality, mstar, 1e-12);
    EXPECT_EQ(aqspp.solvent_fraction, yw);
    const double g = debye_huckel_value(y, sv);
    EXPECT_NEAR(gsq0(1, 1), g, 1e-10 * std::fabs(g));
    EXPECT_NEAR(gsq0(1, 2), (s + 1.0) / 298.15, 1e-12);
    EXPECT_EQ(reac2.aqueous_species, 4);
    for (std::size_t i = 0; i < 3; ++i) {
      const i64 k = static_cast<i64>(i) + 1;
      EXPECT_NEAR(gsq1(k, 1, 2), (gsq1(k, 1, 1) - kG[i] / rt()) / 298.15, 1e-12) << kNames[i];
      EXPECT_NEAR(compw(k, 2), kZ[i], 0.0) << kNames[i];
    }
    expect_fraction_derivatives(rec, y);
  }

  // The first and second fraction derivatives that the phase returns at y
  // against central differences of its value and of its first derivatives
  // (the three constituents other than the vacancy).
  void expect_fraction_derivatives(i64 rec, const std::vector<double>& y) {
    ASSERT_TRUE(run(rec, y)) << message();
    double g1[3] = {};
    double g2[3][3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
      const i64 k = static_cast<i64>(i) + 1;
      g1[i] = gsq1(k, 1, 1);
      for (std::size_t j = 0; j < 3; ++j) {
        g2[i][j] = gsq2(result_pair(std::min(k, static_cast<i64>(j) + 1),
                                    std::max(k, static_cast<i64>(j) + 1)), 1);
      }
    }
    const double h = 1e-6;
    for (std::size_t i = 0; i < 3; ++i) {
      std::vector<double> up = y, down = y;
      up[i] += h;
      down[i] -= h;
      ASSERT_TRUE(run(rec, up)) << message();
      const double gu = gsq0(1, 1);
      double du[3] = {gsq1(1, 1, 1), gsq1(2, 1, 1), gsq1(3, 1, 1)};
      ASSERT_TRUE(run(rec, down)) << message();
      const double gd = gsq0(1, 1);
      double dd[3] = {gsq1(1, 1, 1), gsq1(2, 1, 1), gsq1(3, 1, 1)};
      EXPECT_NEAR(g1[i], (gu - gd) / (2.0 * h), 1e-7) << kNames[i];
      for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(g2[i][j], (du[j] - dd[j]) / (2.0 * h), 1e-5 * std::max(1.0, std::fabs(g2[i][j])))
            << kNames[i] << " " << kNames[j];
      }
    }
    ASSERT_TRUE(run(rec, y)) << message();
  }
};

TEST_F(AqueousPhase, DebyeHuckelWithTheElementZe) {
  const i64 rec = build(1, true);
  const std::vector<double> y = {0.05, 0.9, 0.05, 0.0};
  gzlyt1.vacancy = 2;  // left by some earlier calculation
  ASSERT_TRUE(run(rec, y)) << message();
  expect_debye_huckel(rec, y, 1);
  EXPECT_EQ(gzlyt1.vacancy, 4);  // found afresh: the vacancy
  // The values-only form agrees.
  const double g = gsq0(1, 1);
  ASSERT_TRUE(run(rec, y, true)) << message();
  EXPECT_NEAR(gsq0(1, 1), g, 1e-12 * std::fabs(g));
}

TEST_F(AqueousPhase, DebyeHuckelWithStoredCharges) {
  const i64 rec = build(1, false);
  const std::vector<double> y = {0.05, 0.9, 0.05, 0.0};
  ASSERT_TRUE(run(rec, y)) << message();
  expect_debye_huckel(rec, y, 1);
}

// Excess parameters of the Debye-Hueckel form are molality coefficients:
// the term ln10 55.508/yw L y_CL y_NA, with L = L0 + L1 (y_CL - y_NA). Near
// unit ionic strength, and with unequal ion fractions, the value is that
// formula over the form without parameters, the fraction derivatives those
// of the value (the factor's own dependence on the solvent included), and
// the chemical potentials G + dG/dy_i - sum_j y_j dG/dy_j the derivatives of
// the whole phase's G by the amounts.
TEST_F(AqueousPhase, DebyeHuckelExcessParametersNearUnitIonicStrength) {
  const i64 rec = build(1, true);
  param("G", "AQUEOUS", {"CL-1"}, {1}, {"NA+1"}, {"800", "-300"});
  for (const std::vector<double>& y :
       {std::vector<double>{0.0175, 0.965, 0.0175, 0.0}, std::vector<double>{0.02, 0.964, 0.016, 0.0}}) {
    SCOPED_TRACE(y[0]);
    ASSERT_TRUE(run(rec, y)) << message();
    EXPECT_NEAR(aqspp.ionic_strength, 27.7542175 * (y[0] + y[2]) / y[1], 1e-12);
    EXPECT_GT(aqspp.ionic_strength, 0.9);
    const double l = 800.0 - 300.0 * (y[0] - y[2]);
    const double excess = kLn10 * 55.508435 / y[1] * l * y[0] * y[2] / rt();
    const double g = debye_huckel_value(y, 1) + excess;
    EXPECT_NEAR(gsq0(1, 1), g, 1e-10 * std::fabs(g));
    expect_fraction_derivatives(rec, y);
    // The chemical potentials over RT from the derivatives, against the
    // amounts' central differences of N G(n/N).
    double g1[3] = {gsq1(1, 1, 1), gsq1(2, 1, 1), gsq1(3, 1, 1)};
    const double gm = gsq0(1, 1);
    const double weighted = y[0] * g1[0] + y[1] * g1[1] + y[2] * g1[2];
    auto total = [&](std::vector<double> n) {
      const double sum = n[0] + n[1] + n[2];
      for (std::size_t k = 0; k < 3; ++k) n[k] /= sum;
      EXPECT_TRUE(run(rec, n)) << message();
      return sum * gsq0(1, 1);
    };
    const double h = 1e-6;
    for (std::size_t i = 0; i < 3; ++i) {
      std::vector<double> up = y, down = y;
      up[i] += h;
      down[i] -= h;
      EXPECT_NEAR(gm + g1[i] - weighted, (total(up) - total(down)) / (2.0 * h), 1e-6) << kNames[i];
    }
  }
}

TEST_F(AqueousPhase, SolventIsTheLargestFraction) {
  const i64 rec = build(1, true);
  // NA+1 has the largest fraction: it is the solvent of the molality scale.
  const std::vector<double> y = {0.1, 0.1, 0.8, 0.0};
  ASSERT_TRUE(run(rec, y)) << message();
  expect_debye_huckel(rec, y, 2);
}

TEST_F(AqueousPhase, PitzerAndMixedModelsAddNoConfigurationalTerm) {
  for (const i64 model : {10, 4}) {
    const i64 rec = model == 10 ? build(model, true) : rec_of("AQUEOUS");
    w[rec + phw::kExcessModel] = model;
    const std::vector<double> y = {0.1, 0.7, 0.2, 0.0};
    ASSERT_TRUE(run(rec, y)) << model << " " << message();
    EXPECT_NEAR(gsq0(1, 1), end_members(y), 1e-12 * std::fabs(end_members(y))) << model;
  }
}

TEST_F(AqueousPhase, TooManyConstituents) {
  element("H");
  std::string answers;
  for (int k = 1; k <= 201; ++k) {
    species(numbered("S", k), {"H"}, {static_cast<double>(k)});
    answers += numbered("S", k) + " ";
  }
  const i64 rec = phase_with_type("BIG", "A", {1.0}, answers);
  w[rec + phw::kExcessModel] = 1;
  i64 ics = 0;
  gzqaql(rec, ics, w);
  EXPECT_EQ(ics, 1);
  EXPECT_EQ(code(), 1142);
  EXPECT_EQ(error_name(), "GZQAQL");
  EXPECT_EQ(message(), "TOO MANY CONSTITUENTS");
}

TEST(AqueousDebyeHuckel, TabulatedAAndTheFunctionsOfI) {
  struct Case {
    double tc;
    double a;
  };
  for (const Case& c : std::vector<Case>{{25.0, 0.5091}, {-5.0, 0.4913}, {80.0, 0.5639},
                                         {72.5, 0.5606}, {0.0, 0.4913}}) {
    rez508.tp[0] = c.tc + 273.15;
    gzaq2(0.3, Ws{});
    EXPECT_NEAR(abph.a, c.a, 1e-12) << c.tc;
    EXPECT_EQ(abph.ion_size, 1.5);
    const double x = std::sqrt(0.3), d = 1.0 + 1.5 * x;
    EXPECT_NEAR(gsq4.v(1), c.a / 3.375 * (0.675 - 3.0 * x + 2.0 * std::log(d)), 1e-14);
    EXPECT_NEAR(gsq4.v(2), c.a * x / d, 1e-14);
    EXPECT_NEAR(gsq4.v(3), c.a / (2.0 * x * d * d), 1e-14);
  }
  // Without ionic strength no function is infinite.
  gzaqs2(0.0);
  EXPECT_EQ(gsq4.v(1), 0.0);
  EXPECT_EQ(gsq4.v(2), 0.0);
  EXPECT_EQ(gsq4.v(3), 0.0);
}

// HKF with a water whose properties are consistent with themselves (H and
// S constant, no heat capacity, expansivity or Born derivatives) and whose
// dielectric constant changes with T and P.
class HkfPhase : public AqueousPhase {
 protected:
  void SetUp() override {
    AqueousPhase::SetUp();
    fake_water.valid = true;
    fake_water.rho = 1.0;
    fake_water.eps = 78.0;
    fake_water.deps_dt = -0.35;
    fake_water.deps_dp = 0.004;
    fake_water.cp = fake_water.alpha = fake_water.beta = 0.0;
    fake_water.y = fake_water.q = fake_water.x = fake_water.daldt = 0.0;
    fake_water.z = -0.0128;
    rec_ = build(9, true);
  }
  // Slot values at (t, p in Pa).
  std::vector<double> at(double t, double p) {
    set_tp(t, p);
    EXPECT_TRUE(run(rec_, y_)) << message();
    std::vector<double> v;
    for (i64 d = 1; d <= 6; ++d) v.push_back(gsq0(1, d));
    for (i64 i = 1; i <= 3; ++i) {
      for (i64 d = 1; d <= 3; ++d) v.push_back(gsq1(i, 1, d));
    }
    return v;
  }
  i64 rec_ = 0;
  std::vector<double> y_ = {0.05, 0.9, 0.05, 0.0};
};

TEST_F(HkfPhase, FirstAndSecondCalculationAgree) {
  const std::vector<double> first = at(298.15, 1e5);
  const std::vector<double> second = at(298.15, 1e5);
  for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(first[k], second[k]) << k;
  EXPECT_EQ(bornw.coefficient[1], kBornCl);
  EXPECT_EQ(bornw.coefficient[3], kBornNa);
  // The value: the activity model's sum, the ideal part and the end
  // members, H2O with the water's own G.
  const double t = 298.15, r = kR * t;
  double s = 0.0;
  for (int i = 0; i < 3; ++i) s += y_[i] * (std::log(y_[i]) - 1.0 - std::log(0.9));
  s += 0.9 * std::log(0.9);
  const double water = kCal * (fake_water.h - t * fake_water.s) / r;
  double solutes = 0.0;
  for (int i : {0, 2}) {
    const double wref = (i == 0 ? kBornCl : kBornNa) / kCal;
    const double gs = (1 + refval.born_z_reference) * wref - (1 + fake_water.z) * wref;
    solutes += y_[i] * (kG[i] / r + kCal * gs / r);
  }
  const double expected = kLn10 * hkfrs.log_gamma_sum + s + 1.0 + 0.9 * water + solutes;
  EXPECT_NEAR(first[0], expected, 1e-10 * std::fabs(expected));
  EXPECT_NEAR(g0elects(2, 1) + g0electr(2, 1), water, 1e-12 * std::fabs(water));
}

TEST_F(HkfPhase, DerivativesMatchFiniteDifferences) {
  const double t = 320.0, p = 2e5, ht = 0.01, hp = 20.0;
  const std::vector<double> c = at(t, p);
  const std::vector<double> tp = at(t + ht, p), tm = at(t - ht, p);
  const std::vector<double> pp = at(t, p + hp), pm = at(t, p - hp);
  auto g = [&](const std::vector<double>& v, double temp, std::size_t k) {
    return kR * temp * v[k];
  };
  const double rt = kR * t;
  auto near = [](double a, double b, double rel, const char* what) {
    EXPECT_NEAR(a, b, rel * std::max(std::fabs(b), 1e-12)) << what;
  };
  // The water's end member carries its volume, which the water used here
  // does not give to G: that part of dG/dP is left out of the comparison.
  const double vw = 0.9 * 1e-6 * 18.0152 / rt;
  near((g(tp, t + ht, 0) - g(tm, t - ht, 0)) / (2 * ht) / rt, c[1], 1e-5, "dG/dT");
  near((g(tp, t + ht, 1) - g(tm, t - ht, 1)) / (2 * ht) / rt, c[2], 2e-3, "d2G/dT2");
  near((pp[0] - pm[0]) / (2 * hp), c[3] - vw, 1e-4, "dG/dP");
  near((g(pp, t, 1) - g(pm, t, 1)) / (2 * hp) / rt, c[4], 2e-3, "d2G/dTdP");
  near((pp[3] - pm[3]) / (2 * hp), c[5], 2e-2, "d2G/dP2");
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t k = 6 + 3 * i;
    near((g(tp, t + ht, k) - g(tm, t - ht, k)) / (2 * ht) / rt, c[k + 1], 1e-4, "dmu/dT");
  }
  // Solutes: their chemical potentials carry no volume here.
  for (std::size_t i : {0, 2}) {
    const std::size_t k = 6 + 3 * i;
    near((pp[k] - pm[k]) / (2 * hp), c[k + 2], 1e-3, "dmu/dP");
  }
}

}  // namespace
}  // namespace vn::testing
