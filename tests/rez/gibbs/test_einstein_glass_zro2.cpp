// The Einstein, two-state and ZrO2 additions: columns against central
// differences with parameters that vary with T and the fractions, values
// against closed forms, and the limits of the two-state term.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model_term_fixture.hpp"

namespace vn::testing {
namespace {

const ModelTerm kEinstein = [](const ResultView& r, Ws w) { geinst(4, r, w); };
const ModelTerm kTwoState = [](const ResultView& r, Ws w) { gglass(9, r, w); };
const ModelTerm kGlassRecord = [](const ResultView& r, Ws w) { gglass(2, r, w); };
const ModelTerm kZrO2 = [](const ResultView& r, Ws w) { zro2_term(r, w); };

using AdditionTest = ModelTermTest;

TEST_F(AdditionTest, DerivativesMatchFiniteDifferences) {
  struct Case {
    const char* name;
    ModelTerm term;
    MadeUpParameter parameter;
    double t;
  };
  const std::vector<Case> cases = {
      {"Einstein", kEinstein,
       {4, std::log(300.0), 1e-4, 1e-8, {0.2, -0.1}, {1e-4, 0.0}, {{0.3, 0.1}, {0.1, -0.2}}}, 400.0},
      {"two-state", kTwoState,
       {9, 3000.0, -2.0, 1e-3, {800.0, -500.0}, {0.5, 0.2}, {{300.0, 100.0}, {100.0, -50.0}}}, 900.0},
      {"glass record", kGlassRecord,
       {2, -2000.0, 1.5, 0.0, {-400.0, 900.0}, {0.0, 0.3}, {{0.0, 200.0}, {200.0, 0.0}}}, 700.0},
      // BMAGN constant in T; its second fraction derivatives are not used,
      // so the made-up BMAGN is linear in the fractions.
      {"ZrO2", kZrO2, {3, 0.1, 0.0, 0.0, {0.2, -0.3}, {0.0, 0.0}, {}}, 1500.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    params = {c.parameter};
    check_derivatives(c.term, c.t, 100000.0, {0.3, 0.6});
  }
}

TEST_F(AdditionTest, ValuesAgainstClosedForms) {
  auto g_over_rt = [&](const ModelTerm& term, i64 slot, double value, double t) {
    params = {{slot, value}};
    return evaluate(term, t, 100000.0, {}).view.c0(1, 1);
  };
  // Einstein: THETA = ln 300 at 300 K.
  EXPECT_NEAR(g_over_rt(kEinstein, 4, std::log(300.0), 300.0), 1.5 + 3.0 * std::log(1.0 - std::exp(-1.0)),
              1e-14);
  // Two-state: G_D = 0 gives -ln 2; huge G_D of either sign gives the limits.
  EXPECT_NEAR(g_over_rt(kGlassRecord, 2, 0.0, 800.0), -std::log(2.0), 1e-15);
  for (double gd : {1.0e6, -1.0e6}) {
    const TermArrays a = [&] {
      params = {{9, gd, 1.0, 0.0}};
      return evaluate(kTwoState, 1000.0, 100000.0, {});
    }();
    const double rt = kR * 1000.0;
    // G_D = gd + T here.
    const double want = gd > 0 ? 0.0 : (gd + 1000.0) / rt;
    EXPECT_NEAR(a.view.c0(1, 1), want, 1e-12 * std::fabs(want) + 1e-40) << gd;
    // dG/dT: 0 above, G_D' below.
    EXPECT_NEAR(a.view.c0(1, 2) * rt, gd > 0 ? 0.0 : 1.0, 1e-12) << gd;
    for (int k = 1; k <= 6; ++k) EXPECT_FALSE(std::isnan(a.view.c0(1, k))) << gd << " " << k;
  }
  // ZrO2: -40000 (T/2650 - sqrt(1 - B))^2 J/mol below 2650 sqrt(1 - B).
  const double b = 0.2;
  const double t = 1000.0;
  const double a = t / 2650.0 - std::sqrt(1.0 - b);
  EXPECT_NEAR(g_over_rt(kZrO2, 3, b, t), -40000.0 * a * a / (kR * t), 1e-14);
  EXPECT_EQ(g_over_rt(kZrO2, 3, 0.0, 2650.0), 0.0);
  struct Nothing {
    double b, t;
  };
  for (const Nothing& n : {Nothing{0.0, 2650.0 * (1.0 + 1e-8)}, Nothing{1.0, 300.0},
                           Nothing{1.5, 300.0}, Nothing{0.19, 2500.0}}) {
    params = {{3, n.b}};
    const TermArrays z = evaluate(kZrO2, n.t, 100000.0, {0.5});
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(z.view.c0(1, k), 0.0) << n.b << " " << n.t;
    EXPECT_EQ(z.view.c1(1, 1, 1), 0.0);
  }
}

}  // namespace
}  // namespace vn::testing
