// Additions for the end-member road, the end-member property table and the
// quantities built on it: substance properties, reference states, compound
// energies and the quick ideal phase. Expected values come from closed forms
// of the parameters or from finite differences.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/gibbs/models.hpp"
#include "rez/gibbs_fixture.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"

namespace vn::testing {
namespace {

// Evaluates single end members and the quantities derived from them, and compares them with closed
// forms or finite differences. Two roads are used: evaluate fills the property table that row
// reads, while other tests call the substance, reference-state and energy routines and read their
// output arrays. Parameters entered as text supply the energies, and addition links extra model
// records to a phase. Temperature, ionic strength and the HKF values are global, so a test must
// set them before the call that uses them. Failures are read from code() and message() and cleared
// with reserr() before the next call.
constexpr double kLn2 = 0.69314718055994531;

class EndMemberQuantities : public GibbsTest {
 protected:
  // These blocks are global and would carry one test's ionic strength or HKF values into the next.
  void TearDown() override {
    ionstr = IonstrBlock{};
    for (double& r : g0dhllsl.r) r = 0.0;
    reac2.aqueous_species = 0;
    GibbsTest::TearDown();
  }
  double rt() { return kR * temperature(); }
  // Evaluates end member em of phase rec with the derivative-set code.
  void evaluate(i64 rec, i64 em, i64 code_set) {
    prepare_end_member_evaluation(-1);
    evaluate_end_member(rec, em, code_set, 4, w);
  }
  // Both indices start at 1 and a row has four slots, so row(2, 1) reads r[4].
  double row(i64 r, i64 k) { return rez505.r[(r - 1) * 4 + (k - 1)]; }
  // Links an addition record of the given type at the head of the chain.
  i64 addition(i64 rec, i64 type) {
    i64 lad = 0;
    if (type == 2) {
      gscdhl(lad, w);
    } else if (type == 3) {
      gscgls(lad, w);
    } else if (type == 5) {
      gschkf(lad, w);
    } else {
      // Types without a creator of their own get a bare four-word record with the type written by
      // hand. This also lets a test link a type the engine does not know.
      wtake(lad, 4, w);
      w[lad + addw::kType] = type;
    }
    EXPECT_EQ(code(), 0);
    // The new record must take over the old head before the head is moved, or the rest of the
    // chain is lost. The record added last is therefore met first.
    w[lad] = w[rec + phw::kAdditions];
    w[rec + phw::kAdditions] = lad;
    return lad;
  }
  std::string routine() const { return std::string(trim_blanks(fel2.name)); }
  // The substance FE in a one-sublattice phase: G against its closed form,
  // S and Cp against finite differences of G in T.
  void substance_against(const std::string& phase, double closed) {
    const i64 iph = index_of(phase);
    const i64 fe = species_index("FE");
    const double t = temperature();
    auto g_at = [&](double tt) {
      set_tp(tt);
      double v[6];
      g1pc(iph, fe, v, w);
      EXPECT_EQ(code(), 0) << message();
      return v[0];
    };
    const double h = 0.01;
    const double gp = g_at(t + h);
    const double gm = g_at(t - h);
    // g_at leaves the global temperature at t - h, so it is put back before the values at t are
    // taken.
    set_tp(t);
    double v[6];
    g1pc(iph, fe, v, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_NEAR(v[0], closed, 1e-8);
    EXPECT_NEAR(v[1], -(gp - gm) / (2.0 * h), 1e-6);
    // v[3] is -T times the second temperature derivative. Dividing by h * h = 1e-4 magnifies the
    // rounding of G, hence the wider tolerance.
    EXPECT_NEAR(v[3], -t * (gp - 2.0 * v[0] + gm) / (h * h), 1e-3);
  }
};

TEST_F(EndMemberQuantities, DebyeHuckelTerm) {
  double val[4];
  for (const i64 c : {1, 2, 5, 9}) {
    rez501.derivative_set = c;
    gsedhl(0, val, w);
    for (double v : val) EXPECT_EQ(v, 0.0) << c;
  }
  // The composition derivatives against finite differences in I.
  ionstr.scale = 1.0;
  // Two different factors show a mix-up of the outputs: val[1] carries 0.7, val[2] carries 1.3 and
  // the cross term their product 0.91.
  ionstr.first_derivative_factor = 0.7;
  ionstr.second_derivative_factor = 1.3;
  const double i = 0.1;
  const double h = 1.0e-5;
  auto value_at = [&](double x) {
    ionstr.ionic_strength = x;
    gsedhl(0, val, w);
    return val[0];
  };
  const double fp = value_at(i + h);
  const double fm = value_at(i - h);
  const double f0 = value_at(i);
  // With code 5, val[1] to val[3] hold composition derivatives. The value itself must stay what it
  // was under the code left by the loop above.
  rez501.derivative_set = 5;
  gsedhl(0, val, w);
  EXPECT_NEAR(val[0], f0, 1e-15);
  EXPECT_NEAR(val[1], 0.7 * (fp - fm) / (2.0 * h), 1e-6 * std::fabs(val[1]));
  EXPECT_NEAR(val[2], 1.3 * (fp - fm) / (2.0 * h), 1e-6 * std::fabs(val[2]));
  const double second = (fp - 2.0 * f0 + fm) / (h * h);
  EXPECT_NEAR(val[3], 0.7 * 1.3 * second, 1e-4 * std::fabs(val[3]));
  // No ionic strength: no cross term.
  ionstr.ionic_strength = 0.0;
  gsedhl(0, val, w);
  EXPECT_EQ(val[3], 0.0);
}

TEST_F(EndMemberQuantities, TwoStateEinsteinHkfAndWater) {
  double val[4];
  const double zero[4] = {0.0, 0.0, 0.0, 0.0};
  gzglas(0, zero, val, w);
  // The two-state term is -ln(1 + exp(0)) when the energy difference is zero.
  EXPECT_NEAR(val[0], -kLn2, 1e-15);

  const double theta = 1.0;
  const double x[4] = {std::log(theta), 0.0, 0.0, 0.0};
  gzeins(0, x, val, w);
  const double u = theta / temperature();
  // The full term is 1.5 u + 3 ln(1 - exp(-u)). For small u the logarithm lies about u / 2 below
  // ln(u), so the two sides differ by about 1.5 u, inside the bound of 3 u.
  EXPECT_NEAR(val[0], 1.5 * u + 3.0 * std::log(u), 3.0 * u);

  g0dhllsl[1] = -2.0;
  g0dhllsl[2] = 0.1;
  g0dhllsl[3] = 0.2;
  g0dhllsl[4] = 0.3;
  reac2.aqueous_species = 0;
  rez501.derivative_set = 9;
  gsehkf(0, val, w);
  EXPECT_EQ(val[0], -2.0);
  EXPECT_EQ(val[1], 0.1);
  // Under code 9 the third output is slot 4, not slot 3; the distinct values 0.2 and 0.3 tell them
  // apart. Under code 5 both derivative outputs are zero.
  EXPECT_EQ(val[2], 0.3);
  for (i64 k = 1; k <= 6; ++k) EXPECT_EQ(g0whole[k], g0dhllsl[k]);
  rez501.derivative_set = 5;
  gsehkf(0, val, w);
  EXPECT_EQ(val[1], 0.0);
  EXPECT_EQ(val[2], 0.0);

  EXPECT_NEAR(spvh2o(298.15, 1.0e5), 0.0010028, 2e-7);
  EXPECT_NEAR(spvh2o(373.15, 1.0e5), 0.0010437, 2e-7);
  EXPECT_NEAR(erbrpi(298.15, 1.0e5), 78.38, 0.01);
  EXPECT_NEAR(eruefr(298.15, 1.0e5), 78.46, 0.01);
  EXPECT_EQ(code(), 0);
  // The error is raised but a finite number still comes back, so a caller has to look at code()
  // and not at the value.
  const double v = spvh2o(700.0, 1.0e5);
  EXPECT_EQ(code(), 1777);
  EXPECT_EQ(routine(), "?");
  EXPECT_EQ(message(), "T IS TOO LARGE FOR THIS PRESSURE");
  EXPECT_TRUE(std::isfinite(v));
  reserr();
}

TEST_F(EndMemberQuantities, ParameterRecordsFillTheirRows) {
  const i64 rec = phase_rec("FCC", {1.0}, "FE NI");
  param("G", "FCC", {"FE"}, {}, {}, {"1000+10*T+0.01*T**2"});
  param("TC", "FCC", {"FE"}, {}, {}, {"500"});
  const i64 em = end_member_record(rec, {"FE"});
  const double t = temperature();
  evaluate(rec, em, 9);
  ASSERT_EQ(code(), 0) << message();
  // Energies and their temperature derivatives are stored divided by RT. Column 2 is therefore
  // (dG/dT) / RT, not the derivative of G / RT. The TC row below keeps its plain 500.
  EXPECT_NEAR(row(1, 1), (1000.0 + 10.0 * t + 0.01 * t * t) / rt(), 1e-12);
  EXPECT_NEAR(row(1, 2), (10.0 + 0.02 * t) / rt(), 1e-14);
  EXPECT_NEAR(row(1, 3), 0.02 / rt(), 1e-16);
  EXPECT_EQ(row(2, 1), 500.0);
  // Code 8 leaves the second temperature derivative at zero, where code 9 fills it.
  evaluate(rec, em, 8);
  EXPECT_EQ(row(1, 3), 0.0);

  // Identifiers 20 and 32 add nothing.
  const i64 g = w[em + emw::kProperties];
  for (const i64 ident : {20, 32}) {
    const i64 saved = w[g + prw::kType];
    // The type is overwritten in the live record and put back right after the call, before the
    // checks.
    w[g + prw::kType] = ident;
    for (double& r : rez505.r) r = 0.0;
    gzppr(g, 1, w);
    w[g + prw::kType] = saved;
    EXPECT_EQ(code(), 0);
    for (double r : rez505.r) EXPECT_EQ(r, 0.0) << ident;
  }
}

TEST_F(EndMemberQuantities, AdditionDispatch) {
  const i64 rec = phase_rec("FCC", {1.0}, "FE NI");
  param("G", "FCC", {"FE"}, {}, {}, {"-1000"});
  const i64 em = end_member_record(rec, {"FE"});
  evaluate(rec, em, 9);
  const double plain = row(1, 1);
  // HKF on a phase that is not HKF, and a fraction-limit record: nothing.
  addition(rec, 5);
  addition(rec, 6);
  reac2.aqueous_species = 0;
  // A non-zero HKF value, so that a wrongly applied HKF record would move the result away from
  // plain.
  g0dhllsl[1] = 7.0;
  evaluate(rec, em, 9);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(row(1, 1), plain);
  // An unknown type stops the dispatch before the Debye-Hueckel record
  // behind it.
  addition(rec, 2);
  addition(rec, 99);
  // With a non-zero ionic strength the Debye-Hueckel record could change the row if it were
  // reached.
  ionstr.scale = 1.0;
  ionstr.ionic_strength = 0.1;
  evaluate(rec, em, 9);
  EXPECT_EQ(code(), 1777);
  EXPECT_EQ(message(), "UNKNOWN ADDITION");
  EXPECT_EQ(row(1, 1), plain);
  reserr();
}

TEST_F(EndMemberQuantities, NeelTemperaturePairsWithTheMagneticMoment) {
  const i64 rec = phase_rec("BCC", {1.0}, "FE NI");
  const double p = 0.28;
  magnetic(rec, p, 0.0);
  param("NT", "BCC", {"FE"}, {}, {}, {"300"});
  param("BMAGN", "BCC", {"FE"}, {}, {}, {"2"});
  const i64 em = end_member_record(rec, {"FE"});
  prepare_end_member_evaluation(-1);
  evaluate_end_member(rec, em, 1, 1, w);
  ASSERT_EQ(code(), 0) << message();
  // At 1000 K tau is about 3.33, so the series for temperatures above the ordering point applies.
  // With p = 0.28 the divisor d is about 2.342, and the moment of 2 enters as ln(2 + 1).
  const double tau = temperature() / 300.0;
  const double d = 518.0 / 1125.0 + 11692.0 / 15975.0 * (1.0 / p - 1.0);
  const double g = -(std::pow(tau, -5) / 10.0 + std::pow(tau, -15) / 315.0 +
                     std::pow(tau, -25) / 1500.0) /
                   d;
  EXPECT_NEAR(row(1, 1), g * std::log(3.0), 1e-12);
}

TEST_F(EndMemberQuantities, EinsteinEndMemberAgainstFiniteDifferences) {
  phase_rec("EIN", {1.0}, "FE NI");
  param("G", "EIN", {"FE"}, {}, {}, {"-1000"});
  // ln(theta) with a second temperature derivative of its own.
  param("THETA", "EIN", {"FE"}, {}, {}, {"5.5+2E-7*T**2"});
  const double t = temperature();
  // THETA holds the logarithm: at 1000 K it is 5.5 + 0.2 = 5.7, a theta of about 299 K.
  const double theta = std::exp(5.5 + 2e-7 * t * t);
  substance_against(
      "EIN", -1000.0 + kR * (1.5 * theta + 3.0 * t * std::log(1.0 - std::exp(-theta / t))));
}

TEST_F(EndMemberQuantities, SubstanceAndStablePhase) {
  const i64 two = phase_rec("SIGMA", {1.0, 2.0}, "FE ; NI");
  (void)two;
  const i64 fe = species_index("FE");
  const i64 co = species_index("CO");
  double v[6];
  g1pc(index_of("SIGMA"), fe, v, w);
  EXPECT_EQ(code(), 1279);
  EXPECT_EQ(message(), "CANNOT BE USED FOR PHASES WITH SUBLATTICES");
  reserr();
  phase_rec("FCC", {1.0}, "FE NI");
  g1pc(index_of("FCC"), co, v, w);
  EXPECT_EQ(code(), 1278);
  EXPECT_EQ(message(), "NO SUCH COMPONENT");
  reserr();

  const i64 gas = phase_rec("GAS", {1.0}, "FE CO");
  setb(5, w.at(gas + phw::kBits));
  phase_rec("BCC", {1.0}, "FE NI");
  param("G", "GAS", {"FE"}, {}, {}, {"-50000"});
  param("G", "GAS", {"CO"}, {}, {}, {"-3000+1E-5*P"});
  param("G", "FCC", {"FE"}, {}, {}, {"-1000+1E-5*P"});
  param("G", "BCC", {"FE"}, {}, {}, {"-2000+1E-5*P-1E-16*P**2"});
  i64 iph = 0;
  // GAS has the lowest energy for FE, -50000, yet BCC is chosen over FCC: the phase with bit 5 is
  // passed over while another one holds the substance. CO is found in GAS alone, so there the gas
  // is taken. The chosen phase comes back in iph.
  g2pc(iph, fe, v, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(iph, index_of("BCC"));
  const double p = 1.0e5;
  EXPECT_NEAR(v[0], -2000.0 + 1e-5 * p - 1e-16 * p * p, 1e-9);
  // v[2] is the pressure derivative of G, the volume, and v[5] its relative decrease with
  // pressure, 2e-16 / vol or about 2e-11.
  const double vol = 1e-5 - 2e-16 * p;
  EXPECT_NEAR(v[2], vol, 1e-18);
  EXPECT_GT(v[5], 0.0);
  EXPECT_NEAR(v[5], 2e-16 / vol, 1e-18);
  iph = 0;
  g2pc(iph, co, v, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(iph, index_of("GAS"));
  EXPECT_NEAR(v[0], -3000.0 + 1e-5 * p, 1e-9);
}

TEST_F(EndMemberQuantities, ReferenceStates) {
  const i64 rec = phase_rec("FCC", {1.0}, "FE NI");
  param("G", "FCC", {"FE"}, {}, {}, {"-1000-2*T"});
  const i64 iph = index_of("FCC");
  const i64 em = end_member_record(rec, {"FE"});
  double one[6];
  double two[6];
  native_gzcref(iph, 1, em, 1.0, false, one, w);
  native_gzcref(iph, 1, em, 2.0, false, two, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(one[0], -1000.0 - 2.0 * temperature(), 1e-9);
  // This slot is dG/dT itself, while g1pc returns the entropy with the opposite sign.
  EXPECT_NEAR(one[1], -2.0, 1e-12);
  // The fourth argument divides all six values, so 2.0 gives half of them.
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(two[k], 0.5 * one[k], 1e-12) << k;
  double v[6];
  g7pc(iph, species_index("FE"), v, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(v[0], one[0], 1e-9);
  native_gzcref(iph, 1, 0, 1.0, false, v, w);
  EXPECT_EQ(code(), 1280);
  reserr();

  element("CA");
  const i64 ion = species("CA+2", {"CA", "/-"}, {1.0, -2.0});
  (void)ion;
  i64 lref = 0;
  double ratio = 0.0;
  gzfref(iph, species_index("CA+2"), lref, ratio, false, false, true, w);
  EXPECT_EQ(code(), 1279);
  // g1pc uses code 1279 with another text, so the message has to be checked as well.
  EXPECT_EQ(message(), "NO SUCH REFERENCE STATE");
  reserr();

  // A marked end-member record is refused with an error, not a process end.
  w[em + emw::kFirstConstituent] = -74;
  g3pc(iph, species_index("FE"), v, w);
  EXPECT_EQ(code(), 1777);
  EXPECT_EQ(message(), "Wrong way 2");
  reserr();
  gzfref(iph, species_index("FE"), lref, ratio, false, true, true, w);
  EXPECT_EQ(code(), 1777);
  EXPECT_EQ(message(), "Wrong way 4");
  reserr();
}

TEST_F(EndMemberQuantities, CompoundAndEndMemberEnergies) {
  const i64 rec = phase_rec("AB3", {1.0, 3.0}, "FE ; NI");
  param("G", "AB3", {"FE", "NI"}, {}, {}, {"-20000"});
  ASSERT_EQ(w[rec + phw::kIndependent], 0);
  // One entry for each element of the system, started at -1 so that the zero expected for CR must
  // have been written by the call.
  std::vector<double> x(static_cast<std::size_t>(w[rezh::kElementCount]), -1.0);
  double g = 0.0;
  g9pcx(index_of("AB3"), g, x.data(), w);
  ASSERT_EQ(code(), 0) << message();
  // The energy is per formula unit of four atoms, while the composition is scaled to one: 1/4 and
  // 3/4.
  EXPECT_NEAR(g, -20000.0, 1e-9);
  EXPECT_DOUBLE_EQ(x[static_cast<std::size_t>(element_index("FE") - 1)], 0.25);
  EXPECT_DOUBLE_EQ(x[static_cast<std::size_t>(element_index("NI") - 1)], 0.75);
  EXPECT_EQ(x[static_cast<std::size_t>(element_index("CR") - 1)], 0.0);

  phase_rec("LIQ", {1.0}, "FE NI");
  param("G", "LIQ", {"FE"}, {}, {}, {"-100"});
  param("G", "LIQ", {"NI"}, {}, {}, {"-200"});
  i64 n = 0;
  double gs[4];
  g9pc(index_of("LIQ"), n, gs, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(n, 2);
  // Checked as a sum, which does not depend on the order of the two end members.
  EXPECT_NEAR(gs[0] + gs[1], -300.0, 1e-9);
}

TEST_F(EndMemberQuantities, QuickIdealPhase) {
  const i64 rec = phase_rec("GAS", {1.0}, "FE NI");
  param("G", "GAS", {"FE"}, {}, {}, {"-1000-3*T"});
  param("G", "GAS", {"NI"}, {}, {}, {"-2000"});
  fractions(rec, {0.25, 0.75});
  double v[2];
  gsidqz(index_of("GAS"), v, w);
  ASSERT_EQ(code(), 0) << message();
  const double t = temperature();
  const double s = 0.25 * std::log(0.25) + 0.75 * std::log(0.75);
  EXPECT_NEAR(v[0], s + (0.25 * (-1000.0 - 3.0 * t) + 0.75 * -2000.0) / rt(), 1e-12);
  // The second value is (dG/dT) / RT: the ideal part s divided by T, plus the slope -3 of the FE
  // parameter weighted by 0.25.
  EXPECT_NEAR(v[1], s / t + 0.25 * -3.0 / rt(), 1e-14);

  fractions(rec, {0.0, 1.0});
  gsidqz(index_of("GAS"), v, w);
  ASSERT_EQ(code(), 0) << message();
  // The zero fraction is raised to 1.0e-31 in the workspace itself, which keeps its logarithm
  // finite.
  EXPECT_EQ(loadr(list(rec, 1)[0] + 4, w), 1.0e-31);

  // A property the quick form does not know is an error, not a process end.
  const i64 g = w[end_member_record(rec, {"NI"}) + emw::kProperties];
  w[g + prw::kType] = 16;
  gsidqz(index_of("GAS"), v, w);
  EXPECT_EQ(code(), 1777);
  EXPECT_EQ(message(), "PROPERTY TYPE NOT IMPLEMENTED IN GSIDQZ");
  reserr();

  phase_rec("SIGMA", {1.0, 2.0}, "FE ; NI CR");
  gsidqz(index_of("SIGMA"), v, w);
  EXPECT_EQ(code(), 1763);
  EXPECT_EQ(message(), "SIGMA                    NOT IDEAL, PLEASE SUSPEND");
  reserr();
}

TEST_F(EndMemberQuantities, BoltzmannWeightsOverEndMembers) {
  phase_rec("FCC", {1.0}, "FE NI");
  param("G", "FCC", {"FE"}, {}, {}, {"-5000"});
  param("G", "FCC", {"NI"}, {}, {}, {"-5000"});
  double x[4];
  // n goes in as the room in x and comes back as the number of end members. Equal energies give
  // equal weights of 0.5.
  i64 n = 4;
  gzssc(index_of("FCC"), n, x, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(n, 2);
  EXPECT_DOUBLE_EQ(x[0], 0.5);
  EXPECT_DOUBLE_EQ(x[1], 0.5);
  n = 1;
  gzssc(index_of("FCC"), n, x, w);
  EXPECT_EQ(code(), 7777);
  EXPECT_EQ(message(), "ARRAY OVERFLOW");
  // On overflow n keeps the caller's value. Both refusals share code 7777, so the message tells
  // them apart.
  EXPECT_EQ(n, 1);
  reserr();
  phase_rec("SIGMA", {1.0, 2.0}, "FE NI ; CR");
  n = 4;
  gzssc(index_of("SIGMA"), n, x, w);
  EXPECT_EQ(code(), 7777);
  EXPECT_EQ(message(), "ILLEGAL PHASE");
  reserr();
}

TEST_F(EndMemberQuantities, TwoStateEndMemberAgainstFiniteDifferences) {
  phase_rec("GLASS", {1.0}, "FE NI");
  param("G", "GLASS", {"FE"}, {}, {}, {"-1000"});
  param("GD", "GLASS", {"FE"}, {}, {}, {"3000-2*T+0.004*T**2"});
  const double t = temperature();
  // At 1000 K this is 3000 - 2000 + 4000 = 5000, which adds about -3634 to the -1000 of G.
  const double gd = 3000.0 - 2.0 * t + 0.004 * t * t;
  substance_against("GLASS", -1000.0 - kR * t * std::log(1.0 + std::exp(-gd / (kR * t))));
}

TEST_F(EndMemberQuantities, EndMemberWithTheSpeciesOnMostSublattices) {
  phase_rec("P", {1.0, 1.0}, "FE ; FE VA");
  param("G", "P", {"FE", "FE"}, {}, {}, {"-3000"});
  param("G", "P", {"FE", "VA"}, {}, {}, {"-1000"});
  double v[6];
  // FE:FE holds the species on two sublattices and FE:VA on one, so the first is used. Its -3000
  // comes back undivided by the two sites.
  g3pc(index_of("P"), species_index("FE"), v, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(v[0], -3000.0, 1e-9);
  EXPECT_NEAR(v[1], 0.0, 1e-12);
}

}  // namespace
}  // namespace vn::testing
