// Values of state variables on Fe-C-VA, against closed forms from the
// phases' site fractions, amounts and potentials: first with the ideal
// entropy of mixing only, then with Gibbs-energy parameters whose values
// the tests work out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rez/gibbs_fixture.hpp"
#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kGas = 8.31451;
constexpr double kT = 1000.0;

class Values : public WithParameters<ZuvoTest> {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    fe_c_va();
    read_system();
    const double tp[2] = {kT, 1e5};
    puttp(tp, w);
    i64 t = 0;
    qpfind(t, 1, 0, z);
    storr(t + ptw::kValue, z, kT);
    // LIQUID (C,FE) stable, 2 formula units at y(C) = 0.3; FCC (FE)(C,VA)
    // not stable, amount 1.5, at y(C) = 0.2.
    fractions(rec_of("LIQUID"), {0.3, 0.7});
    fractions(rec_of("FCC"), {1.0, 0.2, 0.8});
    liq_ = record("LIQUID");
    fcc_ = record("FCC");
    qtrany(liq_, z, w);
    qtrany(fcc_, z, w);
    z[liq_ + zpw::kStatus] = 1;
    storr(liq_ + zpw::kAmount, z, 2.0);
    storr(fcc_ + zpw::kAmount, z, 1.5);
    storr(fcc_ + zpw::kDrivingForce, z, -0.6);
    ASSERT_EQ(code(), 0) << message();
  }
  double value(const std::string& name) {
    double v = -999.0;
    qgval(name, v, z, w);
    EXPECT_EQ(code(), 0) << name << ": " << message();
    return v;
  }
  void set_lnac(const std::string& element, double l) {
    i64 e = 0;
    gsela(element, e, w);
    i64 loc = 0;
    qpfind(loc, 7, e, z);
    storr(loc + ptw::kValue, z, l);
  }

  i64 liq_ = 0;
  i64 fcc_ = 0;
};

TEST_F(Values, SystemTotalsAndPhaseAmounts) {
  // Only the stable liquid counts in system sums.
  EXPECT_NEAR(value("N(FE)"), 2.0 * 0.7, 1e-12);
  EXPECT_NEAR(value("N"), 2.0, 1e-12);
  EXPECT_NEAR(value("X(FE)"), 0.7, 1e-12);
  EXPECT_NEAR(value("X(LIQUID,C)"), 0.3, 1e-12);
  // A phase named whatever its status: amount times moles per formula unit.
  EXPECT_NEAR(value("NP(FCC)"), 1.5 * 1.2, 1e-12);
  // The driving force per mole of atoms.
  EXPECT_NEAR(value("DGM(FCC)"), -0.6 / 1.2, 1e-12);
  EXPECT_NEAR(value("T"), kT, 0.0);

  // No amounts at all: X divides by 1 and equals N.
  storr(liq_ + zpw::kAmount, z, 0.0);
  EXPECT_EQ(value("X(FE)"), value("N(FE)"));
  EXPECT_EQ(value("X(FE)"), 0.0);

  // A negative amount met in a system sum is reset, and a temporary status
  // above 3 with it.
  storr(liq_ + zpw::kAmount, z, -1.0);
  z[liq_ + zpw::kStatus] = 5;
  EXPECT_EQ(value("N(FE)"), 0.0);
  EXPECT_EQ(loadr(liq_ + zpw::kAmount, z), 0.0);
  EXPECT_EQ(z[liq_ + zpw::kStatus], 0);
}

TEST_F(Values, PhaseAmountsFollowTheConstitutionAcrossStructureMemories) {
  // Inside a memory the structures are read once; each phase set its own.
  {
    const PhaseStructureMemory memory;
    EXPECT_NEAR(value("X(LIQUID,C)"), 0.3, 1e-12);
    EXPECT_NEAR(value("N(FE)"), 2.0 * 0.7, 1e-12);
    EXPECT_NEAR(value("NP(FCC)"), 1.5 * 1.2, 1e-12);
    EXPECT_NEAR(value("X(FE)"), 0.7, 1e-12);
  }
  // A new constitution is seen by the next memory.
  fractions(rec_of("LIQUID"), {0.6, 0.4});
  {
    const PhaseStructureMemory memory;
    EXPECT_NEAR(value("X(LIQUID,C)"), 0.6, 1e-12);
    EXPECT_NEAR(value("N(FE)"), 2.0 * 0.4, 1e-12);
  }
  // A nested memory, and a calculation inside it that moves the
  // constitution, leave the outer one reading afresh.
  {
    const PhaseStructureMemory outer;
    EXPECT_NEAR(value("N(C)"), 2.0 * 0.6, 1e-12);
    {
      const PhaseStructureMemory inner;
      fractions(rec_of("LIQUID"), {0.1, 0.9});
      EXPECT_NEAR(value("N(C)"), 2.0 * 0.1, 1e-12);
    }
    EXPECT_NEAR(value("N(C)"), 2.0 * 0.1, 1e-12);
  }
  // No memory open: every call reads the Gibbs energy system.
  fractions(rec_of("FCC"), {1.0, 0.5, 0.5});
  EXPECT_NEAR(value("NP(FCC)"), 1.5 * 1.5, 1e-12);
}

TEST_F(Values, EnergiesOfAOnePhaseState) {
  const double mix = 0.3 * std::log(0.3) + 0.7 * std::log(0.7);
  const double g = kGas * kT * mix;  // per formula unit = per mole of atoms
  const double s = -kGas * mix;
  EXPECT_NEAR(value("GM"), g, 1e-6);
  EXPECT_NEAR(value("G"), 2.0 * g, 1e-6);
  EXPECT_NEAR(value("HM"), 0.0, 1e-6);
  EXPECT_NEAR(value("SM"), s, 1e-9);
  EXPECT_NEAR(value("GM(LIQUID)"), g, 1e-6);
  // The Gibbs-energy addition of the phase record counts in G.
  qsphad(liq_, -1, -100.0, z);
  EXPECT_NEAR(value("GM(LIQUID)"), g - 100.0, 1e-6);
  EXPECT_NEAR(value("SM"), s, 1e-9);
}

TEST_F(Values, ChemicalPotentialsAndActivities) {
  set_lnac("C", -2.0);
  const double rt = kGas * kT;
  EXPECT_NEAR(value("MU(C)"), -2.0 * rt, 1e-9);
  EXPECT_NEAR(value("LNAC(C)"), -2.0, 0.0);
  EXPECT_NEAR(value("AC(C)"), std::exp(-2.0), 1e-15);
  // Reference state in the liquid: pure C has no parameter, G = 0.
  i64 c = 0;
  gsela("C", c, w);
  qsetre(c, index_of("LIQUID"), kMissingReal, kMissingReal, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(value("MUR(C)"), value("MU(C)"), 1e-9);
  // A reference at another temperature: T is set back afterwards.
  qsetre(c, index_of("LIQUID"), 500.0, kMissingReal, z, w);
  EXPECT_NEAR(value("MUR(C)"), value("MU(C)"), 1e-9);
  double tp[2] = {0.0, 0.0};
  gettp(tp, w);
  EXPECT_EQ(tp[0], kT);
  EXPECT_EQ(tp[1], 1e5);
  // A component without a species record is an error, not an end.
  const i64 none = 99;
  qsetre(none, 0, kMissingReal, kMissingReal, z, w);
  EXPECT_EQ(code(), 1603);
  reserr();
  for (const i64 r : records(r3h::kComponentDefinitions)) {
    if (z[r + cdw::kElement] == c) z[r + cdw::kSpecies] = 0;
  }
  qsetre(c, index_of("LIQUID"), kMissingReal, kMissingReal, z, w);
  EXPECT_EQ(code(), 1603);
  EXPECT_EQ(message(), "FATAL ERROR IN QSETRE, NO SUCH COMPONENT");
  reserr();
  set_lnac("C", 81.0);
  EXPECT_EQ(value("AC(C)"), 1e36);
  set_lnac("C", -1001.0);
  EXPECT_EQ(value("AC(C)"), 0.0);
}

TEST_F(Values, SpecialPhaseQuantities) {
  // SC takes the smallest fraction for a zero one.
  fractions(rec_of("FCC"), {1.0, 0.0, 1.0});
  const double ymin = loadr(r3h::kSmallestFraction, z);
  EXPECT_NEAR(value("SC(FCC)"), kGas * ymin * std::log(ymin), 1e-20);
  fractions(rec_of("FCC"), {1.0, 0.2, 0.8});
  EXPECT_NEAR(value("SC(FCC)"), kGas * (0.2 * std::log(0.2) + 0.8 * std::log(0.8)), 1e-9);
  // G0 of the ideal liquid: its end members have G = 0; the constitution
  // comes back.
  EXPECT_NEAR(value("G0(LIQUID)"), 0.0, 1e-12);
  EXPECT_EQ(fraction(list(rec_of("LIQUID"), 1)[0]), 0.3);
}

TEST_F(Values, FailuresAndGuards) {
  // D1G of a phase that does not qualify.
  setb(19, w.at(rec_of("FCC") + phw::kBits));
  double v = 12.5;
  i64 pos = 1;
  i64 code_ = 0;
  i64 no_index = 0;
  i64 indices[4] = {};
  qvfind("D1G(FCC,C#2)", pos, code_, no_index, indices, z, w);
  ASSERT_EQ(code(), 0) << message();
  qvacal(0, code_, indices, v, z, w);
  EXPECT_EQ(code(), 1333);
  EXPECT_EQ(message(), "NO TURBO FOR THIS PHASE");
  EXPECT_EQ(v, 12.5);
  reserr();

  EXPECT_EQ(value("THRS(FCC)"), 1e20);

  // The system heat capacity cannot be had yet: 0 and a notice.
  double cp = 5.0;
  calculate_system_cp(cp, z, w);
  EXPECT_EQ(cp, 0.0);
  EXPECT_EQ(code(), 0);
  EXPECT_NE(output().find(" Failed to evaluate heat capacity"), std::string::npos);

  get_derived_property_value(index_of("FCC"), 1, "SURF", v, w);
  EXPECT_EQ(code(), 1789);
  EXPECT_EQ(message(), "Property SURF not supported in DUZ5");
  EXPECT_EQ(v, 0.0);
  reserr();

  qvnorm(0, indices, v, z, w);
  EXPECT_EQ(code(), 1647);
  reserr();

  // A kinetic variable goes to the diffusion data; this system has none.
  v = 3.0;
  qvacal(0, -10001, indices, v, z, w);
  EXPECT_EQ(code(), 1661);
  EXPECT_EQ(message(), "NO DIFFUSION DATA");
  EXPECT_EQ(v, 0.0);
  reserr();
}

// The same state with parameters (J, at T = 1000):
//   LIQUID: G(C) = -20000+10T, G(FE) = 5000-2T, L(C,FE) = -30000;
//   FCC:    G(FE:C) = 40000-5T, G(FE:VA) = -1000, L(FE:C,VA) = -8000.
class ParameterValues : public Values {
 protected:
  void SetUp() override {
    Values::SetUp();
    param("G", "LIQUID", {"C"}, {}, {}, {"-20000+10*T"});
    param("G", "LIQUID", {"FE"}, {}, {}, {"5000-2*T"});
    param("L", "LIQUID", {"C"}, {1}, {"FE"}, {"-30000"});
    param("G", "FCC", {"FE", "C"}, {}, {}, {"40000-5*T"});
    param("G", "FCC", {"FE", "VA"}, {}, {}, {"-1000"});
    param("L", "FCC", {"FE", "C"}, {2}, {"VA"}, {"-8000"});
    ASSERT_EQ(code(), 0) << message();
    c_ = 0;
    gsela("C", c_, w);
  }
  static double rt() { return kGas * kT; }
  static double ylny(double y) { return y * std::log(y); }
  // G per formula unit of the liquid at y(C) = 0.3 and of FCC at y(C) =
  // 0.2 on its second sublattice.
  static double g_liquid() {
    return 0.3 * -10000.0 + 0.7 * 3000.0 + 0.3 * 0.7 * -30000.0 + rt() * (ylny(0.3) + ylny(0.7));
  }
  static double g_fcc() {
    return 0.2 * 35000.0 + 0.8 * -1000.0 + 0.2 * 0.8 * -8000.0 + rt() * (ylny(0.2) + ylny(0.8));
  }
  // C referred to pure C in the liquid at the reference temperature.
  void refer_c_to_liquid(double t) {
    qsetre(c_, index_of("LIQUID"), t, kMissingReal, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  double value_of(const std::string& name, i64 mode) {
    i64 pos = 1;
    i64 vcode = 0;
    i64 no_index = 0;
    i64 indices[4] = {};
    qvfind(name + " ", pos, vcode, no_index, indices, z, w);
    EXPECT_EQ(code(), 0) << name << ": " << message();
    double v = -999.0;
    qvacal(mode, vcode, indices, v, z, w);
    EXPECT_EQ(code(), 0) << name << ": " << message();
    return v;
  }

  i64 c_ = 0;
};

TEST_F(ParameterValues, OnePhaseStatePerMoleOfAtoms) {
  EXPECT_NEAR(value("GM"), g_liquid(), 1e-6);
  // H and S: the T-linear terms of the end members.
  EXPECT_NEAR(value("HM"), 0.3 * -20000.0 + 0.7 * 5000.0 + 0.21 * -30000.0, 1e-6);
  EXPECT_NEAR(value("SM"), -(0.3 * 10.0 + 0.7 * -2.0) - kGas * (ylny(0.3) + ylny(0.7)), 1e-9);
  EXPECT_NEAR(value("GM(FCC)"), g_fcc() / 1.2, 1e-6);
}

TEST_F(ParameterValues, ReferenceStateOfCarbon) {
  set_lnac("C", -2.0);
  set_lnac("FE", -1.0);
  refer_c_to_liquid(kMissingReal);
  const double g_ref = -20000.0 + 10.0 * kT;
  EXPECT_NEAR(value("MU(C)"), -2.0 * rt(), 1e-9);
  EXPECT_NEAR(value("MUR(C)"), -2.0 * rt() - g_ref, 1e-6);
  EXPECT_NEAR(value("LNACR(C)"), -2.0 - g_ref / rt(), 1e-12);
  // FE has no reference state.
  EXPECT_NEAR(value("MUR(FE)"), -1.0 * rt(), 1e-9);
  // Mode -1 asks for the reference whatever the sign of the code.
  EXPECT_NEAR(value_of("MU(C)", -1), -2.0 * rt() - g_ref, 1e-6);
  // Phase values less the reference of their carbon: 0.3 and 0.2 moles of
  // C per formula unit.
  EXPECT_NEAR(value("GMR(LIQUID)"), g_liquid() - 0.3 * g_ref, 1e-6);
  EXPECT_NEAR(value("GMR(FCC)"), (g_fcc() - 0.2 * g_ref) / 1.2, 1e-6);
  // A site fraction never has a reference subtracted, also right after a
  // reference value of G was in use.
  EXPECT_EQ(value("YR(FCC,C#2)"), 0.2);
  EXPECT_EQ(value_of("Y(LIQUID,C)", -1), 0.3);

  // A reference at 500 K: G of pure liquid C there; T and P come back.
  refer_c_to_liquid(500.0);
  EXPECT_NEAR(value("MUR(C)"), -2.0 * rt() - (-20000.0 + 10.0 * 500.0), 1e-6);
  double tp[2] = {0.0, 0.0};
  gettp(tp, w);
  EXPECT_EQ(tp[0], kT);
  EXPECT_EQ(tp[1], 1e5);
}

TEST_F(ParameterValues, ConditionLeftHandSide) {
  refer_c_to_liquid(kMissingReal);
  const double g_ref = -20000.0 + 10.0 * kT;
  // GMR(LIQUID) - 2*GMR(FCC), kept behind a link word.
  i64 pos = 1;
  i64 vcode = 0;
  i64 no_index = 0;
  i64 indices[8] = {};
  qvfind("GMR(LIQUID) ", pos, vcode, no_index, indices, z, w);
  pos = 1;
  qvfind("GMR(FCC) ", pos, vcode, no_index, indices + 4, z, w);
  ASSERT_EQ(code(), 0) << message();
  const double factors[2] = {1.0, -2.0};
  i64 link = 0;
  wtake(link, 2, z);
  qcrlex(link, 2, vcode, indices, factors, z);
  ASSERT_EQ(code(), 0) << message();
  double v = 0.0;
  qcncal(v, z[link], z, w);
  ASSERT_EQ(code(), 0) << message();
  const double expected = (g_liquid() - 0.3 * g_ref) - 2.0 * (g_fcc() - 0.2 * g_ref) / 1.2;
  EXPECT_NEAR(v, expected, 1e-6);
  EXPECT_EQ(loadr(z[link] + cnw::kCurrentValue, z), v);
}

TEST_F(ParameterValues, SecondDerivativesByConstituents) {
  // The turbo qualification is the phase's own switch.
  setb(18, w.at(rec_of("FCC") + phw::kBits));
  // The excess term y(FE) y(C) y(VA) L gives the cross derivative; the
  // ideal term a*RT/y the diagonal one.
  EXPECT_NEAR(value("D2G(FCC,C#2,VA#2)"), -8000.0, 1e-6);
  EXPECT_NEAR(value("D2G(FCC,C#2,C#2)"), rt() / 0.2, 1e-6);
  // D2G0: with two sublattices the G of the end member of the two; 0 for
  // two constituents of one sublattice. The constitution comes back.
  EXPECT_NEAR(value("D2G0(FCC,FE,C#2)"), 40000.0 - 5.0 * kT, 1e-6);
  EXPECT_NEAR(value("D2G0(FCC,FE,VA#2)"), -1000.0, 1e-6);
  EXPECT_EQ(value("D2G0(FCC,C#2,VA#2)"), 0.0);
  EXPECT_EQ(fraction(list(rec_of("FCC"), 2)[0]), 0.2);
  EXPECT_EQ(fraction(list(rec_of("FCC"), 2)[1]), 0.8);
  EXPECT_NEAR(value("GM(FCC)"), g_fcc() / 1.2, 1e-6);
}

}  // namespace
}  // namespace vn::testing
