// The interface equations of the solute-trapping model: closed forms of the
// residuals on an ideal ternary, and the dynamic liquidus and first trapped
// step of Pb-Sn at X(SN) = 0.3 against the equilibrium liquidus and tie-line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "modules/scheil/trapping/scheil_trap_interface.hpp"
#include "modules/scheil/trapping/scheil_trap_step.hpp"
#include "modules/scheil/trapping/scheil_trap_stores.hpp"
#include "support/error_state.hpp"
#include "trap_solver_double.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace vn::testing {
namespace {

namespace st = scheil_solute_trapping_variables;

// Independent references for Pb-Sn at X(SN) = 0.3: the liquidus, and the
// tie-line at 500 K (liquid and FCC X(SN)).
constexpr double kLiquidus = 542.5055;
constexpr double kLiquidSn500 = 0.558952;
constexpr double kSolidSn500 = 0.206977;

// An ideal ternary: there are no interaction parameters, so the residuals have closed forms. The
// solid end members are all zero and each liquid one is a straight line crossing zero at 1000,
// 1200 and 1400 K for A, B and C. At 1500 K the pure liquids therefore lie at -5000, -3000 and
// -1000 J/mol.
std::string ternary_tdb() {
  return " TYPE_DEFINITION % SEQ * !\n ELEMENT VA VACUUM 0 0 0 !\n"
         " ELEMENT A SOLID 10 0 0 !\n ELEMENT B SOLID 20 0 0 !\n ELEMENT C SOLID 30 0 0 !\n"
         " PHASE LIQUID % 1 1 !\n CONSTITUENT LIQUID :A,B,C : !\n"
         " PARAMETER G(LIQUID,A;0) 298.15 +10000-10*T; 6000 N !\n"
         " PARAMETER G(LIQUID,B;0) 298.15 +12000-10*T; 6000 N !\n"
         " PARAMETER G(LIQUID,C;0) 298.15 +14000-10*T; 6000 N !\n"
         " PHASE SOLID % 1 1 !\n CONSTITUENT SOLID :A,B,C : !\n"
         " PARAMETER G(SOLID,A;0) 298.15 0; 6000 N !\n"
         " PARAMETER G(SOLID,B;0) 298.15 0; 6000 N !\n"
         " PARAMETER G(SOLID,C;0) 298.15 0; 6000 N !\n ENDOFFILE !\n";
}

class TrapInterface : public EquilibriumTest {
 protected:
  // The model keeps its state in namespace variables that outlive the fixture, so whatever a test
  // set here would reach the next one.
  void TearDown() override {
    st::iwse.clear();
    st::iwsg.clear();
    st::iwsw.clear();
    st::liquidph = st::t_trap_store{};
    st::solids = {};
    st::numocc = 0;
    st::velocity = 0.0;
    st::fatal_solute_trap_error = false;
    st::ifp = 0;
    EquilibriumTest::TearDown();
  }
  // Solves the equilibrium in the fixture's workspaces, then hands the model copies of it. The
  // order of comps is the model's own and puts the dependent component last; it need not be the
  // order of elements.
  void system(const std::string& tdb, const std::string& elements, const std::vector<std::string>& comps,
              const std::string& conds, const std::string& primary) {
    load(tdb, elements);
    scratch_.assign(200'000, 0);
    send("SET_CONDITION " + conds);
    send("COMPUTE_EQUILIBRIUM");
    ASSERT_EQ(code(), 0) << message();
    // The copies come after the equilibrium so that the model starts from a solved state.
    st::iwse.assign(z.data(), z.data() + kZuvoWords);
    st::iwsg.assign(w.data(), w.data() + GetDataTest::kWords);
    st::iwsw.assign(200'000, 0);
    st::numcomp = static_cast<i64>(comps.size());
    for (std::size_t i = 0; i < comps.size(); ++i) st::component[i] = comps[i];
    // Needs numcomp: three components give neq 4, two give 2.
    st::set_trap_equation_sizes();
    st::iliquid = phase_index("LIQUID");
    st::cs_liquid = 1;
    st::liquidph.name = "LIQUID";
    st::iprimary = phase_index(primary);
    st::cs_primary = 1;
    st::nameprim = primary;
  }
  // Index 0 is SN and index 1 is PB in every composition array from here on, although the database
  // is read as "PB SN".
  void pbsn(double t) {
    system(shared_tdb("pbsn.tdb"), "PB SN", {"SN", "PB"}, "T=" + std::to_string(t) + " P=1E5 N=1 X(SN)=0.3",
           "FCC_A1");
    st::comp_org = {0.3, 0.7};
    st::composition = {0.3, 0.7};
  }
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    qequic(line, pos, z, Ws(scratch_.data()), w, static_cast<i64>(line.size()));
  }
  // Reads the model's copies, not z and w of the fixture.
  double model_value(const std::string& q) {
    double v = 0.0;
    qgval(q, v, Ws(st::iwse.data()), Ws(st::iwsg.data()));
    return v;
  }
  // Liquid store: the alloy before the step, then the step's equilibrium;
  // primary store: the step's equilibrium solid.
  void first_trapped_step_stores(double t) {
    // t must be the temperature given to pbsn: the solid's values below are read from the
    // equilibrium already in the workspace and nothing is recomputed here. With one point present,
    // the point of this step becomes points[1], where the tests look for the result.
    st::liquidph.npoint = 1;
    st::liquidph.points.assign(1, st::t_trap_point{});
    st::liquidph.points[0].t = t + 1.0;
    st::liquidph.points[0].x[0] = 0.3;
    st::liquidph.points[0].x[1] = 0.7;
    st::liquidph.points[0].amount = 1.0;
    st::strliqin(t);
    st::numocc = 1;
    st::solids[0].phase = st::iprimary;
    st::solids[0].compset = 1;
    st::solids[0].npoint = 1;
    st::solids[0].points.assign(1, st::t_trap_point{});
    st::solids[0].points[0].t = t;
    st::solids[0].points[0].x[0] = model_value("X(FCC_A1,SN)");
    st::solids[0].points[0].x[1] = model_value("X(FCC_A1,PB)");
    st::solids[0].points[0].amount = model_value("NP(FCC_A1)");
    // Nothing has solidified before this step: no solid amount, and the liquid is the whole mole.
    st::systemp = t;
    st::solidamt = 0.0;
    st::valp = 1.0;
  }
  std::vector<i64> scratch_;
};

TEST_F(TrapInterface, TernaryResidualsMatchTheIdealClosedFormsWithOneLeverEquation) {
  ASSERT_NO_FATAL_FAILURE(system(ternary_tdb(), "A B C", {"A", "B", "C"}, "T=1500 P=1E5 N=1 X(A)=0.2 X(B)=0.3",
                                 "SOLID"));
  EXPECT_EQ(st::neq, 4);
  EXPECT_EQ(st::lwa, 50);
  EXPECT_EQ(st::neq2, 3);
  st::composition = {0.2, 0.3, 0.5};
  st::systemp = 1500.0;
  st::velocity = 1.0;
  const double t = 1500.0;
  const double rt = R * t;
  const double xs[3] = {0.1, 0.25, 0.65};
  const double xl[3] = {0.22, 0.33, 0.45};
  // The unknowns are the independent fractions of the solid, then those of the liquid; the C
  // fractions follow from the sums.
  const double u[4] = {xs[0], xs[1], xl[0], xl[1]};
  // One element more than neq, with a marker that shows a write past the fourth residual.
  std::vector<double> f(5, 123.0);
  st::chkptfn(4, u, f.data());
  // muS - muL = -GL + RT ln(xs/xl) for an ideal solid of zero end members.
  const double gl[3] = {10000 - 10 * t, 12000 - 10 * t, 14000 - 10 * t};
  double dmu[3];
  for (int i = 0; i < 3; ++i) dmu[i] = -gl[i] + rt * std::log(xs[i] / xl[i]);
  double dg = 0.0;
  for (int i = 0; i < 3; ++i) dg += xs[i] * dmu[i];
  for (int i = 0; i < 2; ++i) {
    // Exchange potential against the last component, C. At zero velocity the first term of the
    // residual vanishes and the second is zero only for d = 0, which is the equilibrium condition;
    // this is why the tests at V = 0 can expect the tie-line.
    const double d = dmu[i] - dmu[2];
    const double expected = (xl[i] - xs[i]) * 1.0 / 5.0 - (1.0 - std::exp(-d / rt)) * xl[2] * xs[i];
    EXPECT_NEAR(f[i], expected, 1e-6 * std::max(1.0, std::abs(expected))) << i;
  }
  // The solid's driving force must balance the kinetic term, here RT ln(0.9995), about -6.2 J/mol.
  // The logarithm is zero for a front at rest and has no finite value at a velocity of 2000.
  EXPECT_NEAR(f[2], rt * std::log(1.0 - 1.0 / 2000.0) - dg, 1e-5);
  // Both components must give the same solid fraction. Here they give 0.02/0.12 = 0.167 and
  // 0.03/0.08 = 0.375, so the residual is -0.208. The liquid fractions 0.833 and 0.625 average to
  // the 0.729 expected of calsamt. A binary has a single lever and needs no such equation.
  const double s0 = (0.2 - xl[0]) / (xs[0] - xl[0]);
  const double s1 = (0.3 - xl[1]) / (xs[1] - xl[1]);
  EXPECT_NEAR(f[3], s0 - s1, 1e-12);
  EXPECT_EQ(f[4], 123.0);
  // The mean lever fraction of the liquid.
  EXPECT_NEAR(st::calsamt(xl, xs), ((0.2 - xs[0]) / (xl[0] - xs[0]) + (0.3 - xs[1]) / (xl[1] - xs[1])) / 2, 1e-15);
}

TEST_F(TrapInterface, AtZeroVelocityTheDynamicLiquidusIsTheEquilibriumLiquidus) {
  ASSERT_NO_FATAL_FAILURE(pbsn(kLiquidus + 0.2));
  EXPECT_EQ(st::neq, 2);
  EXPECT_EQ(st::neq2, 2);
  st::liquidus = kLiquidus;
  st::caldliq2();
  EXPECT_FALSE(st::fatal_solute_trap_error);
  EXPECT_NEAR(st::t_dyliq, kLiquidus, 0.01);
  // A moving front needs undercooling.
  st::velocity = 0.5;
  st::caldliq2();
  EXPECT_FALSE(st::fatal_solute_trap_error);
  // The margin equals the tolerance of the check at rest, so its error cannot pass for
  // undercooling.
  EXPECT_LT(st::t_dyliq, kLiquidus - 0.01);
}

TEST_F(TrapInterface, FirstTrappedStepAtZeroVelocityGivesTheTieLineAndConservesTheAmount) {
  ASSERT_NO_FATAL_FAILURE(pbsn(500.0));
  first_trapped_step_stores(500.0);
  st::calcst33();
  ASSERT_FALSE(st::fatal_solute_trap_error);
  const st::t_trap_point& l = st::liquidph.points[1];
  const st::t_trap_point& s = st::solids[0].points[0];
  EXPECT_NEAR(l.x[0], kLiquidSn500, 1e-5);
  EXPECT_NEAR(s.x[0], kSolidSn500, 1e-5);
  EXPECT_NEAR(l.x[0] + l.x[1], 1.0, 1e-14);
  EXPECT_NEAR(l.amount + s.amount, 1.0, 1e-12);
  // A tolerance of zero asks for the exact value: the new liquid becomes the composition the next
  // step starts from.
  EXPECT_NEAR(st::composition[0], l.x[0], 0.0);
  EXPECT_EQ(st::systemp, 500.0);
}

TEST_F(TrapInterface, FasterFrontTrapsSoluteInTheFirstSolid) {
  ASSERT_NO_FATAL_FAILURE(pbsn(500.0));
  first_trapped_step_stores(500.0);
  st::velocity = 0.5;
  st::calcst33();
  ASSERT_FALSE(st::fatal_solute_trap_error);
  const st::t_trap_point& l = st::liquidph.points[1];
  const st::t_trap_point& s = st::solids[0].points[0];
  // The margin is a hundred times the tolerance used for the tie-line at V = 0.
  EXPECT_GT(s.x[0], kSolidSn500 + 1e-3);
  EXPECT_LT(l.x[0] - s.x[0], kLiquidSn500 - kSolidSn500);
  EXPECT_NEAR(l.amount + s.amount, 1.0, 1e-12);
  // The equilibrium compositions stay in xeq.
  EXPECT_NEAR(s.xeq[0], kSolidSn500, 1e-5);
  EXPECT_EQ(st::systemp, 500.0);
}

TEST_F(TrapInterface, RegularTrappedStepAtZeroVelocityGivesTheTieLineAndConservesTheAmount) {
  ASSERT_NO_FATAL_FAILURE(pbsn(500.0));
  first_trapped_step_stores(500.0);
  st::numsolid = 1;
  st::idstph[0] = 1;
  // The regular step also takes the liquid it starts from, here still the alloy itself.
  st::comp_tmp = st::composition;
  st::frac_gm = 1.0;
  st::dtstep = 1.0;
  st::calcstp3(false);
  ASSERT_FALSE(st::fatal_solute_trap_error);
  const st::t_trap_point& l = st::liquidph.points[1];
  const st::t_trap_point& s = st::solids[0].points[0];
  EXPECT_NEAR(l.x[0], kLiquidSn500, 1e-5);
  EXPECT_NEAR(s.x[0], kSolidSn500, 1e-5);
  EXPECT_NEAR(l.amount + s.amount, 1.0, 1e-12);
  // valp went in as 1 and comes out as the liquid left, about 0.264 by the lever rule: (0.3 -
  // 0.206977) / (0.558952 - 0.206977).
  EXPECT_NEAR(st::valp, l.amount, 1e-14);
  EXPECT_EQ(st::composition[0], l.x[0]);
  EXPECT_EQ(st::systemp, 500.0);
}

TEST_F(TrapInterface, DynamicLiquidusWithoutSolutionFallsBackToTheLiquidusWithAMessage) {
  // A solid that is the liquid 100 J/mol higher can never grow.
  const std::string tdb = binary_tdb(
      " PHASE LIQUID % 1 1 !\n CONSTITUENT LIQUID :A,B : !\n"
      " PARAMETER G(LIQUID,A;0) 298.15 +10000-10*T; 6000 N !\n"
      " PARAMETER G(LIQUID,B;0) 298.15 +14000-10*T; 6000 N !\n"
      " PHASE SOLID % 1 1 !\n CONSTITUENT SOLID :A,B : !\n"
      " PARAMETER G(SOLID,A;0) 298.15 +10100-10*T; 6000 N !\n"
      " PARAMETER G(SOLID,B;0) 298.15 +14100-10*T; 6000 N !\n");
  // Both solid end members lie 100 J/mol above the liquid ones, and mixing is ideal in both
  // phases. For any solid composition the driving force is 100 plus RT times the sum of xs
  // ln(xs/xl), which is never negative, so no temperature gives a solution.
  ASSERT_NO_FATAL_FAILURE(system(tdb, "A B", {"B", "A"}, "T=1100 P=1E5 N=1 X(B)=0.4", "SOLID"));
  st::comp_org = {0.4, 0.6};
  st::composition = st::comp_org;
  st::liquidus = 1100.0;
  // An impossible temperature, so that the fallback is seen to write the value.
  st::t_dyliq = -1.0;
  st::ifp = 47;
  UnitCapture out(st::ifp);
  st::caldliq2();
  EXPECT_FALSE(st::fatal_solute_trap_error);
  EXPECT_FALSE(error_pending()) << message();
  EXPECT_EQ(st::t_dyliq, 1100.0);
  EXPECT_EQ(out.text(), "Can't find solution for dynamic liquidus, using regular liquidus temperature.\n");
}

TEST(TrapSolver, ToleranceIsDividedAtMostTenTimesBeforeTheSolveCountsAsFailed) {
  // Every solve reports convergence with a residual of 1.
  TrapSolverDouble& solver = trap_solver_double();
  solver.clear();
  solver.script = [](int n, double* f) {
    for (int i = 0; i < n; ++i) f[i] = 1.0;
    return 1;
  };
  double x[2] = {0.3, 0.4};
  double f[2] = {0.0, 0.0};
  double tol = 1e-3;
  // Convergence alone is not accepted while the residual stays too large. The first call and ten
  // retries make 11 calls, and the tolerance, changed in the caller's variable, goes from 1e-3 to
  // 1e-13; info 0 then reports the failure.
  const int info = st::solve_trap_system(st::caldlfn, 2, x, f, tol);
  // Read before clear, which also removes the script from the shared double.
  const int calls = solver.calls;
  solver.clear();
  EXPECT_EQ(info, 0);
  EXPECT_EQ(calls, 11);
  EXPECT_NEAR(tol, 1e-13, 1e-25);
}

TEST_F(TrapInterface, VelocityAtTheLimitingGrowthSpeedStopsWithAnError) {
  ASSERT_NO_FATAL_FAILURE(pbsn(500.0));
  st::velocity = 2000.0;
  st::t_dyliq = -1.0;
  st::caldliq2();
  EXPECT_TRUE(st::fatal_solute_trap_error);
  EXPECT_TRUE(error_pending());
  // Unlike a search without solution, this one does not fall back to the liquidus: the old value
  // stays.
  EXPECT_EQ(st::t_dyliq, -1.0);
}

}  // namespace
}  // namespace vn::testing
