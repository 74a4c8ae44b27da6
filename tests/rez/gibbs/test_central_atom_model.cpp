// The central-atom model: set-up of a one-sublattice oxide phase, and its
// contribution to the engine's result arrays checked against hand values
// and against central finite differences of the Gibbs energy.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/constitution_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn::testing {
namespace {

// The result arrays hold G divided by R T, so the tests multiply by kR * T to get J/mol; the hand
// values in J/mol below were worked out with this figure.
constexpr double kR = 8.31451;

// Common ground for the tests: a set of elements and oxides, a helper that makes a phase carrying
// the model code, and switches for the evaluation. A test normally calls oxide, gscmc, fractions,
// set_t and gsxmc in that order, then reads gsq0, gsq1 and gsq2.
class CentralAtomTest : public ConstitutionTest {
 protected:
  void SetUp() override {
    ConstitutionTest::SetUp();
    // The elements go in first because the species below are built from them. NIO is a valid
    // species here but has no place in the model, which the error tests rely on.
    for (const char* e : {"AL", "CA", "FE", "MG", "NI", "O", "SI"}) element(e);
    species("FEO", {"FE", "O"}, {1.0, 1.0});
    species("MGO", {"MG", "O"}, {1.0, 1.0});
    species("NIO", {"NI", "O"}, {1.0, 1.0});
    species("CAO", {"CA", "O"}, {1.0, 1.0});
    species("SIO2", {"SI", "O"}, {1.0, 2.0});
    species("AL2O3", {"AL", "O"}, {2.0, 3.0});
    // Clears the 1-based numbering table, so a test that compares the whole table or its first
    // entry cannot pick up numbers from an earlier set-up.
    for (i64 k = 1; k <= camtt.model_constituent.size(); ++k) camtt.model_constituent[k] = 0;
  }

  // A one-sublattice phase of the given constituents with model code 30.
  i64 oxide(std::string_view name, std::string_view constituents) {
    const i64 rec = phase(name, "", {1.0}, constituents);
    // Storing the code does not activate the model. Until gscmc has succeeded on the record, gsxmc
    // gives zero for the phase.
    w[rec + phw::kExcessModel] = kCentralAtomModelCode;
    return rec;
  }
  // Copies the whole table, unused entries included, so a comparison also catches a number written
  // past the last constituent.
  std::vector<i64> model_numbers() {
    std::vector<i64> out;
    for (i64 k = 1; k <= camtt.model_constituent.size(); ++k)
      out.push_back(camtt.model_constituent[k]);
    return out;
  }
  // The two flags are kept opposite: either the values alone are wanted, or the values with all
  // derivatives. Other fields keep their defaults.
  static GzfastBlock mode(bool values_only) {
    GzfastBlock fast;
    fast.values_only = logical_word(values_only);
    fast.everything = logical_word(!values_only);
    return fast;
  }
  // Pressure stays at 1e5 Pa. A failed assertion here leaves only this helper; the calling test
  // carries on.
  void set_t(double t) {
    const double tp[2] = {t, 100000.0};
    puttp(tp, w);
    ASSERT_EQ(code(), 0);
  }
};

TEST_F(CentralAtomTest, SetUpGivesModelNumbersInListOrderAndMarksThePhase) {
  struct Case {
    const char* constituents;
    std::vector<i64> numbers;
  };
  // Lists are in species order (alphabetical), not in the order typed.
  const std::vector<Case> cases = {
      {"MGO FEO", {8, 10}},
      {"SIO2 CAO AL2O3", {5, 11, 1}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Both cases share one workspace, so each phase needs its own name: OXIDE1, then OXIDE2.
    const std::string name = "OXIDE" + std::to_string(++n);
    const i64 rec = oxide(name, c.constituents);
    ASSERT_TRUE(phase_bit(rec, 1)) << name;
    gscmc(kCentralAtomModelCode, rec, w);
    ASSERT_EQ(code(), 0) << message();
    // Typed as MGO FEO, the phase lists FEO before MGO, so entry 1 is 8 and entry 2 is 10; the
    // padding demands zero in every later entry.
    std::vector<i64> want = c.numbers;
    want.resize(static_cast<std::size_t>(camtt.model_constituent.size()), 0);
    EXPECT_EQ(model_numbers(), want) << name;
    EXPECT_FALSE(phase_bit(rec, 1)) << name;
    EXPECT_TRUE(phase_bit(rec, kCentralAtomBit)) << name;
    EXPECT_EQ(w[rec + phw::kAdditions], 0) << name;
  }
}

TEST_F(CentralAtomTest, OtherModelCodeChangesNothing) {
  const i64 rec = oxide("HALITE", "FEO MGO");
  // A marker no constituent in these tests receives, so any write to entry 1 shows up. The phase
  // does carry the central-atom code, so it is the code passed as argument that makes gscmc do
  // nothing.
  camtt.model_constituent[1] = 99;
  const i64 bits = w[rec + phw::kBits];
  gscmc(1, rec, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(camtt.model_constituent[1], 99);
  EXPECT_EQ(w[rec + phw::kBits], bits);
}

TEST_F(CentralAtomTest, SetUpErrorsLeaveThePhaseUnmarked) {
  struct Case {
    const char* name;
    std::vector<double> sites;
    const char* constituents;
    i64 code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"BUNSENITE", {1.0}, "FEO NIO", 7002, "Unkown constituent for CAM model"},
      {"SPINEL", {1.0, 1.0}, "FEO ; MGO", 7001, "Only substitutional sites in external phase"},
  };
  for (const Case& c : cases) {
    const i64 rec = phase(c.name, "", c.sites, c.constituents);
    w[rec + phw::kExcessModel] = kCentralAtomModelCode;
    // Taken before the call, since the check afterwards is that the bit is unchanged, whatever
    // value the phase started with.
    const bool ideal = phase_bit(rec, 1);
    gscmc(kCentralAtomModelCode, rec, w);
    EXPECT_EQ(code(), c.code) << c.name;
    EXPECT_EQ(message(), c.message) << c.name;
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GSXMC") << c.name;
    // Clears the error once it has been checked, so the next case reports its own code and not
    // this one's.
    reserr();
    EXPECT_EQ(phase_bit(rec, 1), ideal) << c.name;
    // The mark is what tells a failed set-up from a good one; the numbering table cannot, as it
    // may already be partly filled.
    EXPECT_FALSE(phase_bit(rec, kCentralAtomBit)) << c.name;
    EXPECT_EQ(w[rec + phw::kExcessModel], kCentralAtomModelCode) << c.name;
  }
  // The unknown constituent was met after FEO had been numbered.
  EXPECT_EQ(camtt.model_constituent[1], 8);
}

TEST_F(CentralAtomTest, SetUpKeepsTheAdditionChain) {
  const i64 rec = oxide("HALITE", "FEO MGO");
  // An earlier addition: fraction limits on FE, from the dialogue.
  std::string line = fixed_width("FE 0.1 0.6 ,", 80);
  i64 pos = 0;
  i64 limits = 0;
  gsscl(line, pos, limits, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_GT(limits, 0);
  // Makes the limits record the head of the phase's addition chain before set-up runs, so a set-up
  // that overwrote the head would lose it.
  w[rec + phw::kAdditions] = limits;

  gscmc(kCentralAtomModelCode, rec, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(w[rec + phw::kAdditions], limits);
  EXPECT_EQ(w[limits + 1], kFractionLimitsAddition);

  i64 n = 0;
  i64 elements[20];
  double lower[20];
  double upper[20];
  // Reads the limits back through the phase index, which shows the record is still reachable from
  // the phase and its contents intact.
  gsecl(index_of("HALITE"), n, elements, lower, upper, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(n, 1);
  EXPECT_EQ(elements[0], element_index("FE"));
  EXPECT_DOUBLE_EQ(lower[0], 0.1);
  EXPECT_DOUBLE_EQ(upper[0], 0.6);

  // The model still takes effect.
  fractions(rec, {0.5, 0.5});
  set_t(1000.0);
  gsxmc(rec, 1, mode(false), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(gsq0(1, 1), -0.6931471805599453, 1e-15);
}

TEST_F(CentralAtomTest, ContributionAtEqualFractionsMatchesHandValues) {
  const i64 rec = oxide("HALITE", "FEO MGO");
  gscmc(kCentralAtomModelCode, rec, w);
  fractions(rec, {0.5, 0.5});
  set_t(1000.0);
  gsxmc(rec, 1, mode(false), w);
  ASSERT_EQ(code(), 0) << message();
  // G/RT = ln 0.5; G = 8.31451 * 1000 * ln 0.5 = -5763.179164 J/mol.
  EXPECT_NEAR(gsq0(1, 1), -0.6931471805599453, 1e-15);
  EXPECT_NEAR(kR * 1000.0 * gsq0(1, 1), -5763.179164237471, 1e-9);
  // S = -dG/dT = -R ln 0.5 = 5.763179 J/mol/K.
  EXPECT_NEAR(-kR * 1000.0 * gsq0(1, 2), 5.763179164237471, 1e-12);
  // G is R T times a function of the fractions: linear in T and free of P, so the second T
  // derivative and the three pressure columns are exactly zero.
  for (i64 d = 3; d <= 6; ++d) EXPECT_EQ(gsq0(1, d), 0.0) << d;
  for (i64 k = 1; k <= 2; ++k) {
    // dG/dy = RT (1 + ln 0.5) = 2551.330836 J/mol.
    EXPECT_NEAR(gsq1(k, 1, 1), 0.3068528194400547, 1e-15) << k;
    EXPECT_NEAR(kR * 1000.0 * gsq1(k, 1, 1), 2551.330835762529, 1e-9) << k;
    // The mixed derivative R (1 + ln y) is also stored over R T, which leaves (1 + ln 0.5) / T =
    // 0.30685 / 1000.
    EXPECT_NEAR(gsq1(k, 1, 2), 0.3068528194400547e-3, 1e-18) << k;
    EXPECT_EQ(gsq1(k, 1, 3), 0.0) << k;
  }
  // The second derivative of y ln y is 1/y, here 1/0.5 = 2; the sum has no cross terms, so the
  // mixed pair is zero.
  EXPECT_EQ(gsq2(iqind(1, 1), 1), 2.0);
  EXPECT_EQ(gsq2(iqind(1, 2), 1), 0.0);
  EXPECT_EQ(gsq2(iqind(2, 2), 1), 2.0);
}

// G and its derivatives in J/mol as the engine hands them on: every stored
// slot-1 entry times R*T.
struct Gibbs {
  double g = 0.0, g_t = 0.0, g_tt = 0.0;
  std::vector<double> g_y, g_yt;
  std::vector<std::vector<double>> g_yy;
};

class CentralAtomDerivativeTest : public CentralAtomTest {
 protected:
  // Each call overwrites the shared result arrays, so the numbers are copied out before the next
  // evaluation. The factor uses this call's own T, without which differences over T would be
  // wrong.
  Gibbs at(i64 rec, double t, const std::vector<double>& y) {
    fractions(rec, y);
    set_t(t);
    gsxmc(rec, 1, mode(false), w);
    EXPECT_EQ(code(), 0) << message();
    const double rt = kR * t;
    const std::size_t n = y.size();
    Gibbs out;
    out.g = rt * gsq0(1, 1);
    out.g_t = rt * gsq0(1, 2);
    out.g_tt = rt * gsq0(1, 3);
    out.g_y.resize(n);
    out.g_yt.resize(n);
    out.g_yy.assign(n, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i) {
      const i64 k = static_cast<i64>(i) + 1;
      out.g_y[i] = rt * gsq1(k, 1, 1);
      out.g_yt[i] = rt * gsq1(k, 1, 2);
      for (std::size_t j = 0; j < n; ++j) {
        // Both orders of a pair are asked for, filling the full square matrix from the packed
        // storage.
        out.g_yy[i][j] = rt * gsq2(iqind(k, static_cast<i64>(j) + 1), 1);
      }
    }
    return out;
  }
};

// The tolerance is relative for large values and absolute below 1: a derivative of 12000 may be
// off by 0.012, one that is exactly zero by 1e-6.
void expect_close(double numeric, double analytic, const std::string& what) {
  EXPECT_NEAR(numeric, analytic, 1e-6 * std::max(1.0, std::fabs(analytic))) << what;
}

TEST_F(CentralAtomDerivativeTest, DerivativesAgreeWithCentralDifferences) {
  const i64 rec = oxide("HALITE", "FEO MGO CAO");
  gscmc(kCentralAtomModelCode, rec, w);
  ASSERT_EQ(code(), 0) << message();
  const double t = 1200.0;
  const double ht = 1e-2;
  const double hy = 1e-6;
  // Fractions need not sum to 1 here: every fraction is a variable of its
  // own, as for the engine's derivatives.
  const std::vector<double> y = {0.2, 0.3, 0.5};
  const Gibbs c = at(rec, t, y);
  // 0.2 ln 0.2 + 0.3 ln 0.3 + 0.5 ln 0.5 = -0.32189 - 0.36119 - 0.34657 = -1.02965.
  EXPECT_NEAR(c.g, kR * t * -1.0296530140645737, 1e-9);

  const Gibbs tp = at(rec, t + ht, y);
  const Gibbs tm = at(rec, t - ht, y);
  expect_close((tp.g - tm.g) / (2 * ht), c.g_t, "dG/dT");
  expect_close((tp.g_t - tm.g_t) / (2 * ht), c.g_tt, "d2G/dT2");
  for (std::size_t i = 0; i < y.size(); ++i) {
    const std::string tag = " constituent " + std::to_string(i + 1);
    expect_close((tp.g_y[i] - tm.g_y[i]) / (2 * ht), c.g_yt[i], "d2G/dydT" + tag);
    std::vector<double> up = y;
    std::vector<double> down = y;
    up[i] += hy;
    down[i] -= hy;
    const Gibbs yp = at(rec, t, up);
    const Gibbs ym = at(rec, t, down);
    expect_close((yp.g - ym.g) / (2 * hy), c.g_y[i], "dG/dy" + tag);
    for (std::size_t j = 0; j < y.size(); ++j) {
      // Column i of the second derivatives from the first derivatives.
      expect_close((yp.g_y[j] - ym.g_y[j]) / (2 * hy), c.g_yy[j][i],
                   "d2G/dy" + std::to_string(j + 1) + "dy" + std::to_string(i + 1));
    }
  }
}

TEST_F(CentralAtomTest, PhaseNotSetUpContributesZero) {
  // Model code 30 but a failed set-up (NIO is not an oxide of the model).
  const i64 rec = oxide("BUNSENITE", "FEO NIO");
  gscmc(kCentralAtomModelCode, rec, w);
  // Drops the expected set-up error, so the code checked after gsxmc is that of gsxmc alone.
  reserr();
  fractions(rec, {0.3, 0.7});
  // Non-zero fillers prove that gsxmc writes the zeros itself. Two constituents have 2 * 3 / 2 = 3
  // packed pairs, hence the loop to 3 for gsq2.
  gsq0(1, 1) = 5.0;
  gsq0(1, 2) = 5.0;
  for (i64 k = 1; k <= 2; ++k) gsq1(k, 1, 1) = 5.0;
  for (i64 p = 1; p <= 3; ++p) gsq2(p, 1) = 5.0;
  gsxmc(rec, 1, mode(false), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(gsq0(1, 1), 0.0);
  EXPECT_EQ(gsq0(1, 2), 0.0);
  for (i64 k = 1; k <= 2; ++k) EXPECT_EQ(gsq1(k, 1, 1), 0.0) << k;
  for (i64 p = 1; p <= 3; ++p) EXPECT_EQ(gsq2(p, 1), 0.0) << p;
}

TEST_F(CentralAtomTest, ValuesOnlyLeavesTheDerivativeBlocksAlone) {
  const i64 rec = oxide("HALITE", "FEO MGO");
  gscmc(kCentralAtomModelCode, rec, w);
  fractions(rec, {0.5, 0.5});
  set_t(1000.0);
  gsq1(1, 1, 1) = 5.0;
  gsq2(1, 1) = 5.0;
  gsxmc(rec, 1, mode(true), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(gsq0(1, 1), -0.6931471805599453, 1e-15);
  EXPECT_EQ(gsq1(1, 1, 1), 5.0);
  EXPECT_EQ(gsq2(1, 1), 5.0);
}

TEST_F(CentralAtomTest, AbsentConstituentGivesFiniteResults) {
  const i64 rec = oxide("HALITE", "FEO MGO");
  gscmc(kCentralAtomModelCode, rec, w);
  fractions(rec, {1.0, 0.0});
  set_t(1000.0);
  gsxmc(rec, 1, mode(false), w);
  ASSERT_EQ(code(), 0) << message();
  // The absent constituent is taken at 1e-30.
  EXPECT_NEAR(gsq0(1, 1), 1e-30 * std::log(1e-30), 1e-40);
  // The present constituent gives 1 + ln 1 = 1; the absent one gives 1 + ln 1e-30, about -68.08,
  // and 1 / 1e-30 = 1e30 as its second derivative.
  EXPECT_NEAR(gsq1(1, 1, 1), 1.0, 1e-15);
  EXPECT_NEAR(gsq1(2, 1, 1), 1.0 + std::log(1e-30), 1e-12);
  EXPECT_TRUE(std::isfinite(gsq2(iqind(2, 2), 1)));
  EXPECT_DOUBLE_EQ(gsq2(iqind(2, 2), 1), 1e30);
}

TEST_F(CentralAtomTest, SuspendedConstituentsAreLeftOutOfTheNumbering) {
  const i64 rec = oxide("HALITE", "CAO FEO MGO");
  gscmc(kCentralAtomModelCode, rec, w);
  fractions(rec, {0.25, 0.0, 0.75});
  // Suspended after set-up, when all three constituents were numbered. The results then close up:
  // index 2 of gsq1 and gsq2 is MGO at 0.75, not FEO.
  suspend_species("FEO");
  set_t(1000.0);
  gsxmc(rec, 1, mode(false), w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(gsq0(1, 1), 0.25 * std::log(0.25) + 0.75 * std::log(0.75), 1e-15);
  EXPECT_NEAR(gsq1(1, 1, 1), 1.0 + std::log(0.25), 1e-15);
  EXPECT_NEAR(gsq1(2, 1, 1), 1.0 + std::log(0.75), 1e-15);
  EXPECT_NEAR(gsq2(iqind(2, 2), 1), 1.0 / 0.75, 1e-15);
}

TEST_F(CentralAtomTest, CompositionSetsAndErrors) {
  const i64 rec = oxide("HALITE", "FEO MGO");
  gscmc(kCentralAtomModelCode, rec, w);
  add_set(rec);
  fractions(rec, {0.5, 0.5}, 1);
  fractions(rec, {0.1, 0.9}, 2);
  set_t(1000.0);
  gsxmc(rec, 2, mode(false), w);
  ASSERT_EQ(code(), 0) << message();
  // The value of set 2, about -0.3251, is well apart from the -0.6931 of set 1, so reading the
  // wrong set would fail.
  EXPECT_NEAR(gsq0(1, 1), 0.1 * std::log(0.1) + 0.9 * std::log(0.9), 1e-15);
  gsxmc(rec, 0, mode(false), w);  // taken as set 1
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(gsq0(1, 1), std::log(0.5), 1e-15);

  gsxmc(rec, 3, mode(false), w);
  EXPECT_EQ(code(), 1110);
  EXPECT_EQ(message(), "ILLEGAL COMPOSITION SET NUMBER");
  reserr();

  const i64 spinel = phase("SPINEL", "", {1.0, 2.0}, "FEO ; MGO");
  w[spinel + phw::kExcessModel] = kCentralAtomModelCode;
  // This phase never went through gscmc, yet the outcome is an error and not the zero contribution
  // of an unmarked phase. The code 7001 is shared with gscmc, but the text differs.
  gsxmc(spinel, 1, mode(false), w);
  EXPECT_EQ(code(), 7001);
  EXPECT_EQ(message(), "Too many sublattices in external phase");
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GSXMC");
}

}  // namespace
}  // namespace vn::testing
