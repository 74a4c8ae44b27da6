// Completion of an overall composition given partly by amounts, masses and
// fractions: the exact rules, the iteration for what they leave open, its
// bound and the refusal of a component without mass whose amount is not
// known.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn::testing {
namespace {

// CR, FE, NI.
constexpr std::array<double, 3> kMass = {51.996, 55.847, 58.69};
constexpr i64 kCr = 0;
constexpr i64 kFe = 1;
constexpr i64 kNi = 2;

struct Composition {
  std::array<double, 3> mass = kMass;
  double ntot = 0.0, btot = 0.0;
  i64 lntot = kFalse, lbtot = kFalse;
  std::array<double, 3> n{}, x{}, b{}, w{};
  std::array<i64, 3> ln{}, lx{}, lb{}, lw{};

  void given_n(double v) { ntot = v, lntot = kTrue; }
  void given_b(double v) { btot = v, lbtot = kTrue; }
  static void given(std::array<double, 3>& t, std::array<i64, 3>& f, i64 c, double v) {
    t[static_cast<std::size_t>(c)] = v;
    f[static_cast<std::size_t>(c)] = kTrue;
  }
  void rules() {
    qbzmbv4(3, mass.data(), ntot, lntot, n.data(), ln.data(), x.data(), lx.data(), btot, lbtot,
            b.data(), lb.data(), w.data(), lw.data());
  }
  void iterate() {
    qbzmbv5(3, mass.data(), ntot, lntot, n.data(), ln.data(), x.data(), lx.data(), btot, lbtot,
            b.data(), lb.data(), w.data(), lw.data());
  }
  double pass() {
    return completion_pass(3, mass.data(), ntot, lntot, n.data(), ln.data(), x.data(), lx.data(),
                           btot, lbtot, b.data(), lb.data(), w.data(), lw.data());
  }
  static bool all(const std::array<i64, 3>& f) {
    return is_true(f[0]) && is_true(f[1]) && is_true(f[2]);
  }
  // Every value known and all of them consistent with one another.
  void expect_complete_and_consistent(double tol) const {
    EXPECT_TRUE(all(lx) && all(ln) && all(lb) && all(lw) && is_true(lntot) && is_true(lbtot));
    expect_consistent(tol);
  }
  void expect_consistent(double tol) const {
    double sn = 0.0, sb = 0.0;
    for (std::size_t c = 0; c < 3; ++c) {
      EXPECT_NEAR(b[c], n[c] * mass[c], tol * btot) << c;
      EXPECT_NEAR(x[c], n[c] / ntot, tol) << c;
      EXPECT_NEAR(w[c], b[c] / btot, tol) << c;
      sn += n[c];
      sb += b[c];
    }
    EXPECT_NEAR(sn, ntot, tol * ntot);
    EXPECT_NEAR(sb, btot, tol * btot);
  }
};

class Completion : public ::testing::Test {
 protected:
  void TearDown() override { reserr(); }
  static i64 code() { return fel1.code; }
};

TEST_F(Completion, MoleFractionsAndTotalAmountGoThroughTheRulesAlone) {
  Composition c;
  c.given_n(1.0);
  Composition::given(c.x, c.lx, kCr, 0.2);
  Composition::given(c.x, c.lx, kNi, 0.1);
  c.rules();
  EXPECT_EQ(code(), 0);
  EXPECT_DOUBLE_EQ(c.x[kFe], 0.7);
  EXPECT_DOUBLE_EQ(c.n[kCr], 0.2);
  EXPECT_DOUBLE_EQ(c.b[kNi], 0.1 * 58.69);
  const double mass = 0.2 * 51.996 + 0.7 * 55.847 + 0.1 * 58.69;
  EXPECT_NEAR(c.btot, mass, 1e-12);
  EXPECT_NEAR(c.w[kCr], 0.2 * 51.996 / mass, 1e-14);
  c.expect_complete_and_consistent(1e-14);
}

TEST_F(Completion, TheRulesCarryAnAmountIntoAFraction) {
  // N(CR) = 0.2 with N = 1 gives X(CR); X(NI) gives N(NI); X(FE) the rest.
  Composition c;
  c.given_n(1.0);
  Composition::given(c.n, c.ln, kCr, 0.2);
  Composition::given(c.x, c.lx, kNi, 0.1);
  c.rules();
  EXPECT_DOUBLE_EQ(c.x[kCr], 0.2);
  EXPECT_DOUBLE_EQ(c.n[kNi], 0.1);
  EXPECT_DOUBLE_EQ(c.x[kFe], 0.7);
  c.expect_complete_and_consistent(1e-14);
}

TEST_F(Completion, MassFractionsGiveMoleFractionsThroughTheMolarMasses) {
  // x_c = (w_c / M_c) / sum(w / M), whether the size is given as an
  // amount or as a mass.
  const std::array<double, 3> w = {0.2, 0.7, 0.1};
  double s = 0.0;
  for (std::size_t k = 0; k < 3; ++k) s += w[k] / kMass[k];
  for (const bool by_mass : {false, true}) {
    SCOPED_TRACE(by_mass);
    Composition c;
    if (by_mass) {
      c.given_b(100.0);
    } else {
      c.given_n(1.0);
    }
    Composition::given(c.w, c.lw, kCr, 0.2);
    Composition::given(c.w, c.lw, kNi, 0.1);
    c.rules();
    EXPECT_DOUBLE_EQ(c.w[kFe], 0.7);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(c.x[k], w[k] / kMass[k] / s, 1e-14) << k;
    EXPECT_NEAR(c.ntot, by_mass ? 100.0 * s : 1.0, 1e-12);
    c.expect_complete_and_consistent(1e-14);
  }
}

TEST_F(Completion, WhatTheRulesLeaveOpenTheIterationCompletes) {
  // X(CR) = 0.2, W(NI) = 0.1, N(FE) = 1 and no total: the rules give only
  // B(FE). With n the total, N(NI) = 0.8 n - 1 and
  // 0.9 M_NI N(NI) = 0.1 (M_CR 0.2 n + M_FE).
  Composition c;
  Composition::given(c.x, c.lx, kCr, 0.2);
  Composition::given(c.w, c.lw, kNi, 0.1);
  Composition::given(c.n, c.ln, kFe, 1.0);
  c.rules();
  EXPECT_TRUE(is_true(c.lb[kFe]));
  EXPECT_DOUBLE_EQ(c.b[kFe], 55.847);
  for (const auto* flags : {&c.lx, &c.ln, &c.lb, &c.lw}) {
    EXPECT_EQ(std::count(flags->begin(), flags->end(), kTrue), 1);
  }
  EXPECT_FALSE(is_true(c.lntot) || is_true(c.lbtot));
  const auto flags_before = std::array{c.lx, c.ln, c.lb, c.lw};
  c.iterate();
  ASSERT_EQ(code(), 0);
  EXPECT_EQ((std::array{c.lx, c.ln, c.lb, c.lw}), flags_before);
  EXPECT_EQ(c.x[kCr], 0.2);
  EXPECT_EQ(c.w[kNi], 0.1);
  EXPECT_EQ(c.n[kFe], 1.0);
  const double n = (0.9 * 58.69 + 0.1 * 55.847) / (0.72 * 58.69 - 0.02 * 51.996);
  EXPECT_NEAR(c.ntot, n, 1e-9);
  EXPECT_NEAR(c.x[kNi], (0.8 * n - 1.0) / n, 1e-9);
  c.expect_consistent(1e-9);
}

TEST_F(Completion, KnownValuesStayAndUnknownAmountsNeverTurnNegative) {
  // Known values that contradict each other: the mole fraction of CR says
  // 0.2, its amount says all of the total. No pass can converge.
  Composition c;
  c.given_n(1.0);
  Composition::given(c.x, c.lx, kCr, 0.2);
  Composition::given(c.n, c.ln, kCr, 1.0);
  c.btot = 1.0;  // the starting total without any known mass
  for (int k = 0; k < 50; ++k) {
    EXPECT_GT(c.pass(), 0.1);
    EXPECT_EQ(c.x[kCr], 0.2);
    EXPECT_EQ(c.n[kCr], 1.0);
    EXPECT_EQ(c.ntot, 1.0);
    EXPECT_GE(c.n[kFe], 0.0);
    EXPECT_GE(c.n[kNi], 0.0);
  }
  Composition d;
  d.given_n(1.0);
  Composition::given(d.x, d.lx, kCr, 0.2);
  Composition::given(d.n, d.ln, kCr, 1.0);
  d.iterate();
  EXPECT_EQ(code(), 99998);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "To many iterations in QBZMBV5");
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "QBZMBV");
  EXPECT_GE(d.n[kFe], 0.0);
  EXPECT_GE(d.n[kNi], 0.0);
}

TEST_F(Completion, ComponentsWithoutMass) {
  // Rule 13 gives them no mole fraction, and the rule search still ends
  // when it has nothing left to set.
  Composition c;
  c.mass[kFe] = c.mass[kNi] = 0.0;
  for (const i64 k : {kCr, kFe, kNi}) Composition::given(c.w, c.lw, k, k == kCr ? 0.2 : 0.4);
  c.rules();
  EXPECT_TRUE(is_true(c.lx[kCr]));
  EXPECT_DOUBLE_EQ(c.x[kCr], 1.0);
  EXPECT_FALSE(is_true(c.lx[kFe]) || is_true(c.lx[kNi]));

  // X(CR) = 0.2, W(FE) = 0.7 and N = 1 with NI of no mass: the rules leave
  // X(FE) and X(NI) open, and every pass would divide NI's unknown mass by
  // its molar mass. Refused before the first pass, nothing changed.
  Composition d;
  d.mass[kNi] = 0.0;
  d.given_n(1.0);
  Composition::given(d.x, d.lx, kCr, 0.2);
  Composition::given(d.w, d.lw, kFe, 0.7);
  d.rules();
  ASSERT_FALSE(is_true(d.lx[kFe]) || is_true(d.lx[kNi]));
  const Composition before = d;
  d.iterate();
  EXPECT_EQ(code(), 1313);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)),
            "ZERO MOLAR MASS OF A COMPONENT WITHOUT A KNOWN AMOUNT");
  EXPECT_EQ(d.n, before.n);
  EXPECT_EQ(d.x, before.x);
  EXPECT_EQ(d.b, before.b);
  EXPECT_EQ(d.ntot, before.ntot);
}

}  // namespace
}  // namespace vn::testing
