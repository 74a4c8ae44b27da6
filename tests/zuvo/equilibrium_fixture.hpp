// A system read from TDB text and set up in a ROVA-3 workspace as after a
// database read, with helpers for conditions, start values and values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "database/get_data_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn::testing {

constexpr double R = 8.31451;

// Two elements A and B with the phases given as TDB text.
inline std::string binary_tdb(const std::string& phases) {
  return " TYPE_DEFINITION % SEQ * !\n"
         " ELEMENT VA VACUUM 0 0 0 !\n"
         " ELEMENT A SOLID 10 0 0 !\n"
         " ELEMENT B SOLID 20 0 0 !\n" +
         phases + " ENDOFFILE !\n";
}

// The phases of the lens: LIQUID and SOLID, both (A,B), ideal.
inline const char* kLensPhases =
    " PHASE LIQUID % 1 1 !\n CONSTITUENT LIQUID :A,B : !\n"
    " PHASE SOLID % 1 1 !\n CONSTITUENT SOLID :A,B : !\n"
    " PARAMETER G(LIQUID,A;0) 298.15 +10000-10*T; 6000 N !\n"
    " PARAMETER G(LIQUID,B;0) 298.15 +14000-10*T; 6000 N !\n"
    " PARAMETER G(SOLID,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(SOLID,B;0) 298.15 0; 6000 N !\n";

inline std::string lens_tdb() { return binary_tdb(kLensPhases); }

// The lens and a third ideal phase (A,B) whose end members have the
// Gibbs energies g_a and g_b (TDB expressions).
inline std::string lens_and_tdb(const std::string& name, const std::string& g_a,
                                const std::string& g_b) {
  return binary_tdb(std::string(kLensPhases) + " PHASE " + name + " % 1 1 !\n CONSTITUENT " + name +
                    " :A,B : !\n PARAMETER G(" + name + ",A;0) 298.15 " + g_a +
                    "; 6000 N !\n PARAMETER G(" + name + ",B;0) 298.15 " + g_b + "; 6000 N !\n");
}

class EquilibriumTest : public GetDataTest {
 protected:
  static constexpr i64 kZuvoWords = 400'000;

  void TearDown() override {
    reserr();
    GetDataTest::TearDown();
  }

  // Reads the text (or a shared file when the name ends in ".tdb") and sets
  // ROVA-3 up for the system.
  void load(const std::string& text, const std::string& elements) {
    const std::string path =
        text.size() > 4 && text.substr(text.size() - 4) == ".tdb" ? text : file("system.tdb", text);
    retrieve(path, elements);
    ASSERT_EQ(code(), 0) << message();
    zwords_.assign(kZuvoWords, 0);
    z = Ws(zwords_.data());
    qinit(kZuvoWords, z);
    qcinit(z, w);
    qneweq(2, 1, z, w);
    qspini(z, w);
    ASSERT_EQ(code(), 0) << message();
    fresh();
  }

  // Sets the condition "variable = value"; with a source above 0 the value
  // is that symbol's, below 0 the condition is removed.
  void condition(const std::string& variable, double value, i64 source = 0) {
    i64 pos = 1;
    i64 c = 0;
    i64 no_index = 0;
    i64 indices[4] = {};
    qvfind(variable + " ", pos, c, no_index, indices, z, w);
    ASSERT_EQ(code(), 0) << variable << ": " << message();
    const double factor = 1.0;
    qscond(1, c, indices, &factor, value, 0.0, source, -1, 0, z, w);
    ASSERT_EQ(code(), 0) << variable << ": " << message();
  }
  void remove_condition(const std::string& variable) { condition(variable, 0.0, -1); }
  void conditions(double t, double p, double n) {
    condition("T", t);
    if (p > 0.0) condition("P", p);
    if (n > 0.0) condition("N", n);
  }

  // Status, amount and site fractions of a phase's set.
  void start(const std::string& name, i64 status, double amount, std::vector<double> y,
             i64 set = 1) {
    const i64 phase = phase_index(name);
    ASSERT_GT(phase, 0) << name;
    i64 s = set;
    gspyf(phase, s, y.data(), w);
    qphsts(phase, set, status, amount, z, w);
    ASSERT_EQ(code(), 0) << message();
    i64 loc = 0;
    qffind(loc, phase, set, z);
    qtrany(loc, z, w);
    ASSERT_EQ(code(), 0) << message();
  }

  i64 record(const std::string& name, i64 set = 1) {
    i64 loc = 0;
    qffind(loc, phase_index(name), set, z);
    return loc;
  }
  i64 status(const std::string& name, i64 set = 1) { return z[record(name, set) + zpw::kStatus]; }

  double value(const std::string& variable) {
    double v = 0.0;
    qgval(variable, v, z, w);
    EXPECT_EQ(code(), 0) << variable << ": " << message();
    return v;
  }

  // qequil in mode 0; the error code.
  i64 compute(i64 mode = 0) {
    i64 result = 0;
    qequil(mode, result, z, w);
    result_ = result;
    return code();
  }

  Ws z;
  i64 result_ = 0;

 private:
  std::vector<i64> zwords_;
};


// The lens at 1150 K and X(B) = 0.4, from SOLID alone with LIQUID entered.
class Lens : public EquilibriumTest {
 protected:
  // The tie-line in closed form: X(B) of SOLID and LIQUID and the amount
  // of SOLID.
  struct TieLine {
    double rt, xs, xl, ns;
  };
  static TieLine tie_line() {
    const double rt = R * 1150.0;
    const double ka = std::exp(-(10000.0 - 10.0 * 1150.0) / rt);
    const double kb = std::exp(-(14000.0 - 10.0 * 1150.0) / rt);
    const double xs = (1.0 - ka) / (kb - ka);
    const double xl = kb * xs;
    return {rt, xs, xl, (0.4 - xl) / (xs - xl)};
  }

  void SetUp() override {
    EquilibriumTest::SetUp();
    load(lens_tdb(), "A B");
    conditions(1150, 1e5, 1);
    condition("X(B)", 0.4);
    start("SOLID", 1, 1.0, {0.6, 0.4});
    start("LIQUID", 0, 0.0, {0.6, 0.4});
  }
};

// Cu-Ni of the shared database at 1000 K, 101325 Pa, N = 1, X(NI) = 0.5,
// started from FCC_A1 with LIQUID entered: one FCC_A1 phase with
// GM = -48456.865 J/mol.
class CopperNickel : public EquilibriumTest {
 protected:
  static constexpr double kGm = -48456.865;

  void SetUp() override {
    EquilibriumTest::SetUp();
    load(shared_tdb("cuni_nims.tdb"), "CU NI");
    conditions(1000, 101325, 1);
    condition("X(NI)", 0.5);
    start("FCC_A1", 1, 1.0, {0.5, 0.5, 1.0});
    start("LIQUID", 0, 0.0, {0.5, 0.5});
    // The file defines the electron as an element; no species of this
    // system carries a charge, so its component is suspended and its
    // potential fixed.
    const i64 eq = z[r3h::kCurrent];
    for (i64 c = z[eq + eqw::kComponents]; c > 0; c = z[c]) {
      if (z[c + cmw::kElement] < 0) z[c + cmw::kStatus] = 0;
    }
    for (i64 p = z[eq + eqw::kPotentials]; p > 0; p = z[p]) {
      if (z[p + ptw::kKind] == 7 && z[p + ptw::kComponent] < 0) z[p + ptw::kStatus] = -1;
    }
  }
};

// A miscibility gap: ALPHA (A,B) with L = 20000 J and two composition
// sets, at 800 K and X(B) = 0.5; x_ is the binodal.
// Solves ln(x/(1-x)) = a(2x-1) for the branch below 0.5 by bisection.
inline double binodal(double a) {
  double lo = 1e-12;
  double hi = 0.5 - 1e-9;
  for (int k = 0; k < 200; ++k) {
    const double x = 0.5 * (lo + hi);
    const double f = std::log(x / (1.0 - x)) - a * (2.0 * x - 1.0);
    (f < 0.0 ? lo : hi) = x;
  }
  return 0.5 * (lo + hi);
}

class Gap : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    load(binary_tdb(" PHASE ALPHA % 1 1 !\n CONSTITUENT ALPHA :A,B : !\n"
                    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
                    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
                    " PARAMETER G(ALPHA,A,B;0) 298.15 +20000; 6000 N !\n"),
         "A B");
    alpha_ = phase_index("ALPHA");
    i64 set = 2;
    newcs(alpha_, set, w);
    ASSERT_EQ(code(), 0) << message();
    qnewpb(z[r3h::kCurrent], z, w);
    ASSERT_EQ(code(), 0) << message();
    conditions(800, 1e5, 1);
    condition("X(B)", 0.5);
    rt_ = R * 800.0;
    x_ = binodal(20000.0 / rt_);
    fresh();
  }
  void expect_gap() {
    EXPECT_NEAR(x_, 0.070090858, 1e-8);
    const double a = value("X(ALPHA#1,B)");
    const double b = value("X(ALPHA#2,B)");
    EXPECT_NEAR(std::min(a, b), x_, 1e-6);
    EXPECT_NEAR(std::max(a, b), 1.0 - x_, 1e-6);
    EXPECT_NEAR(value("NP(ALPHA#1)"), 0.5, 1e-6);
    EXPECT_NEAR(value("NP(ALPHA#2)"), 0.5, 1e-6);
    const double gm = rt_ * std::log(1.0 - x_) + 20000.0 * x_ * x_;
    EXPECT_NEAR(gm, -385.107105, 1e-5);
    EXPECT_NEAR(value("GM"), gm, 0.01);
    EXPECT_NEAR(value("MU(A)"), gm, 0.01);
    EXPECT_NEAR(value("MU(B)"), gm, 0.01);
  }
  i64 alpha_ = 0;
  double rt_ = 0.0;
  double x_ = 0.0;
};

}  // namespace vn::testing
