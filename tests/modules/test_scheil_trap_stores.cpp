// The phase stores and thermodynamic probes of the solute-trapping model,
// run on private copies of a Pb-Sn system and of ideal liquids whose
// chemical-potential derivatives have a closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "modules/scheil/trapping/scheil_trap_step_helpers.hpp"
#include "modules/scheil/trapping/scheil_trap_stores.hpp"
#include "support/error_state.hpp"
#include "support/units.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

namespace st = scheil_solute_trapping_variables;

// Tie-line of Pb-Sn at 500 K (independent reference): liquid and FCC X(SN).
constexpr double kLiquidSn500 = 0.558952;
// With X(SN) = 0.3 the lever rule gives a liquid share of (0.3 - 0.206977) / (0.558952 -
// 0.206977), about 0.264.
constexpr double kSolidSn500 = 0.206977;

// A, B, C with an ideal liquid and an ideal solid.
std::string ternary_tdb() {
  // Neither phase has an interaction parameter, so both mix ideally. At 1500 K the liquid end
  // members lie at -5000, -3000 and -1000 J/mol against 0 for the solid, so the liquid alone is
  // stable at every composition.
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

// Each test computes an equilibrium in the fixture's z and w, copies it into the model's
// workspaces and then calls the model on those copies. The fixture's own result stays available as
// a reference.
class TrapStores : public EquilibriumTest {
 protected:
  // Besides the stores, frac_gm returns to 1 and the output unit ifp to 0, because later tests
  // share these namespace variables.
  void TearDown() override {
    st::iwse.clear();
    st::iwsg.clear();
    st::iwsw.clear();
    st::liquidph = st::t_trap_store{};
    st::solids = {};
    st::numocc = 0;
    st::numsolid = 0;
    st::fatal_solute_trap_error = false;
    st::frac_gm = 1.0;
    st::ifp = 0;
    EquilibriumTest::TearDown();
  }
  // The system with the given conditions computed, copied into the
  // model's workspaces; components in the model's order.
  void system(const std::string& tdb, const std::string& elements, const std::vector<std::string>& comps,
              const std::string& conds) {
    // The order matters: the copies must be taken after the computation, as they carry both the
    // conditions and the result. The order of comps, not that of elements, decides which component
    // x[0] belongs to.
    load(tdb, elements);
    scratch_.assign(200'000, 0);
    send("SET_CONDITION " + conds);
    send("COMPUTE_EQUILIBRIUM");
    // A failure returns from this helper only, so the model's workspaces stay unfilled; callers
    // need ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(code(), 0) << message();
    st::iwse.assign(z.data(), z.data() + kZuvoWords);
    st::iwsg.assign(w.data(), w.data() + GetDataTest::kWords);
    st::iwsw.assign(200'000, 0);
    st::numcomp = static_cast<i64>(comps.size());
    for (std::size_t i = 0; i < comps.size(); ++i) st::component[i] = comps[i];
    st::iliquid = phase_index("LIQUID");
    st::cs_liquid = 1;
  }
  void pbsn(double t) {
    system(shared_tdb("pbsn.tdb"), "PB SN", {"SN", "PB"}, "T=" + std::to_string(t) + " P=1E5 N=1 X(SN)=0.3");
  }
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    qequic(line, pos, z, Ws(scratch_.data()), w, static_cast<i64>(line.size()));
  }
  std::vector<i64> scratch_;
  // Reads the model's copies instead of z and w, so it shows what a probe has left behind there.
  double model_value(const std::string& q) {
    double v = 0.0;
    qgval(q, v, Ws(st::iwse.data()), Ws(st::iwsg.data()));
    return v;
  }
};

TEST_F(TrapStores, LiquidPointsChainAmountsAndRemoveAndStoreReproducesTheStore) {
  ASSERT_NO_FATAL_FAILURE(pbsn(500.0));
  st::strliqin(500.0);
  ASSERT_EQ(st::liquidph.npoint, 1);
  // Taken by value, because the next call adds to the vector and could move its elements.
  const st::t_trap_point first = st::liquidph.points[0];
  const double lever = (0.3 - kSolidSn500) / (kLiquidSn500 - kSolidSn500);
  EXPECT_NEAR(first.x[0], kLiquidSn500, 1e-5);
  EXPECT_NEAR(first.x[0] + first.x[1], 1.0, 1e-12);
  EXPECT_EQ(first.xeq[0], first.x[0]);
  EXPECT_NEAR(first.amount, lever, 1e-5);
  EXPECT_DOUBLE_EQ(st::liqamt, first.amount);
  EXPECT_GT(first.bp, 0.0);

  st::strliqin(500.0);
  ASSERT_EQ(st::liquidph.npoint, 2);
  // The amount is a share of the starting alloy: the liquid share of this equilibrium times the
  // amount of the previous point, here about 0.264 * 0.264 = 0.070.
  EXPECT_NEAR(st::liquidph.points[1].amount, first.amount * first.amount, 1e-14);
  // Also a copy, since clrliqin zeroes the stored point.
  const st::t_trap_point second = st::liquidph.points[1];
  st::clrliqin();
  // Removal lowers npoint and blanks the point but keeps the vector's length, so points[1] can
  // still be read.
  EXPECT_EQ(st::liquidph.npoint, 1);
  EXPECT_EQ(st::liquidph.points[1].amount, 0.0);
  EXPECT_EQ(st::liquidph.points[1].x[0], 0.0);
  st::strliqin(500.0);
  // Exact equality holds because the first point, from which the amount is chained, was not
  // touched by the removal.
  const st::t_trap_point& again = st::liquidph.points[1];
  EXPECT_EQ(again.x, second.x);
  EXPECT_EQ(again.amount, second.amount);
  EXPECT_EQ(again.vm, second.vm);
  EXPECT_EQ(again.bp, second.bp);
}

TEST_F(TrapStores, FullLiquidStoreStopsTheRunInsteadOfWritingPastIt) {
  ASSERT_NO_FATAL_FAILURE(pbsn(500.0));
  // Only the count is raised and the vector stays empty, so a point written despite the full store
  // would show in its size.
  st::liquidph.npoint = static_cast<i64>(st::kMaxPoints);
  st::strliqin(500.0);
  EXPECT_TRUE(st::fatal_solute_trap_error);
  EXPECT_EQ(st::liquidph.npoint, static_cast<i64>(st::kMaxPoints));
  EXPECT_TRUE(st::liquidph.points.empty());
  EXPECT_TRUE(error_pending());
}

TEST_F(TrapStores, FindstidAnswersZeroWhileNoStoreIsInUse) {
  // Two composition sets of phase 4 sit in solids[0] and solids[2]. The search covers only the
  // first numocc stores and returns a number counted from 1, so the set in solids[2] is store 3
  // and 0 means not found.
  st::solids[0].phase = 4;
  st::solids[0].compset = 1;
  st::solids[2].phase = 4;
  st::solids[2].compset = 2;
  st::numocc = 0;
  EXPECT_EQ(st::findstid(4, 1), 0);
  st::numocc = 3;
  EXPECT_EQ(st::findstid(4, 1), 1);
  EXPECT_EQ(st::findstid(4, 2), 3);
  EXPECT_EQ(st::findstid(5, 1), 0);
  // clrsolin leaves a phase without a store alone and empties the last
  // point of one that has it.
  st::solids[2].npoint = 1;
  st::solids[2].points.resize(1);
  st::solids[2].points[0].amount = 0.5;
  st::clrsolin(5, 1);
  st::clrsolin(4, 2);
  EXPECT_EQ(st::solids[2].npoint, 0);
  EXPECT_EQ(st::solids[2].points[0].amount, 0.0);
}

TEST_F(TrapStores, SinglePhaseEquilibriumOfTheLiquidAtAChosenComposition) {
  ASSERT_NO_FATAL_FAILURE(pbsn(500.0));
  const double x[2] = {0.45, 0.55};
  // At this temperature the alloy held FCC as well; the probe must leave one mole of liquid at the
  // chosen fractions and no FCC.
  st::singleph(500.0, st::iliquid, 1, x);
  EXPECT_NEAR(model_value("NP(LIQUID)"), 1.0, 1e-9);
  EXPECT_NEAR(model_value("X(LIQUID,SN)"), 0.45, 1e-9);
  EXPECT_NEAR(model_value("NP(FCC_A1)"), 0.0, 1e-12);
  // The potentials read afterwards are the single-phase liquid's: their
  // mole-fraction sum is the liquid's molar Gibbs energy.
  double mu[2] = {};
  st::getchemp(mu);
  EXPECT_NEAR(0.45 * mu[0] + 0.55 * mu[1], model_value("GM(LIQUID)"), 1e-6);
  // A fraction at zero goes to the equilibrium as 1E-12.
  const double pure[2] = {0.0, 1.0};
  st::singleph(500.0, st::iliquid, 1, pure);
  EXPECT_NEAR(model_value("X(LIQUID,SN)"), 1e-12, 1e-15);
}

TEST_F(TrapStores, DerivativesOfPotentialDifferencesOfAnIdealTernaryLiquid) {
  ASSERT_NO_FATAL_FAILURE(system(ternary_tdb(), "A B C", {"A", "B", "C"},
         "T=1500 P=1E5 N=1 X(A)=0.2 X(B)=0.3"));
  const double t = 1500.0;
  const double x[3] = {0.2, 0.3, 0.5};
  std::vector<double> g;
  // C, the last component, is the reference, so n components give (n - 1) squared entries: 4 here,
  // with row i for the potential and column j for the fraction.
  st::calgij(st::iliquid, 1, t, x, g);
  ASSERT_EQ(g.size(), 4u);
  // d(MU(i) - MU(C))/dx(j) = RT(delta_ij/x_i + 1/x_C); forward differences
  // of 0.001 are accurate to about RT * 0.001 / x^2.
  for (std::size_t i = 0; i < 2; ++i) {
    for (std::size_t j = 0; j < 2; ++j) {
      // With RT about 12.47 kJ/mol, the entry for A with A is RT * (1/0.2 + 1/0.5) = 7 RT, about
      // 87.3 kJ/mol, and the entries off the diagonal are 2 RT, about 24.9 kJ/mol. The tolerance
      // in row A is about 313 J/mol.
      const double exact = R * t * ((i == j ? 1.0 / x[i] : 0.0) + 1.0 / x[2]);
      EXPECT_NEAR(g[i * 2 + j], exact, R * t * 0.001 / (x[i] * x[i]) + 1.0) << i << "," << j;
    }
  }
}

// Lens liquid (ideal A-B) stores: liquid points L-2, L-1, L and two primary
// points, so that the two sums of the Gibbs-energy ratio are closed forms.
class FracGm : public TrapStores {
 protected:
  // B is listed first, so x[0] is X(B). Store 1 is tied to the primary phase and set by hand,
  // because no step has been stored that would do it.
  void SetUp() override {
    TrapStores::SetUp();
    ASSERT_NO_FATAL_FAILURE(system(lens_tdb(), "A B", {"B", "A"}, "T=1000 P=1E5 N=1 X(B)=0.5"));
    st::iprimary = phase_index("SOLID");
    st::cs_primary = 1;
    st::numocc = 1;
    st::solids[0].phase = st::iprimary;
    st::solids[0].compset = 1;
  }
  // Points run downwards from 1000 K in steps of 10 K, so the last element is the current point L.
  // Only temperature and fractions are written; amounts are left as they are.
  void liquid(const std::vector<double>& xb) {
    st::liquidph.npoint = static_cast<i64>(xb.size());
    st::liquidph.points.resize(xb.size());
    for (std::size_t k = 0; k < xb.size(); ++k) point(st::liquidph.points[k], 1000.0 - 10.0 * k, xb[k]);
  }
  void primary(const std::vector<double>& xb) {
    st::solids[0].npoint = static_cast<i64>(xb.size());
    st::solids[0].points.resize(xb.size());
    for (std::size_t k = 0; k < xb.size(); ++k) point(st::solids[0].points[k], 1000.0 - 10.0 * k, xb[k]);
  }
  static void point(st::t_trap_point& p, double t, double xb) {
    p.t = t;
    p.x[0] = p.xeq[0] = xb;
    p.x[1] = p.xeq[1] = 1.0 - xb;
  }
  // The derivative of MU(B) - MU(A) by X(B) in an ideal solution, without its factor RT; at 0.5 it
  // is 4. The expected ratio leaves RT out of both sums.
  static double ideal_g(double xb) { return 1.0 / xb + 1.0 / (1.0 - xb); }
};

// The ratio needs three liquid points and two primary points. Each half falls short in one of
// them, and frac_gm starts at 0.3 so that the 1 must have been written by the call.
TEST_F(FracGm, TooFewPointsGiveOne) {
  st::frac_gm = 0.3;
  liquid({0.5, 0.55});
  primary({0.3, 0.32});
  st::calhfus1();
  EXPECT_EQ(st::frac_gm, 1.0);
  st::frac_gm = 0.3;
  liquid({0.5, 0.55, 0.6});
  primary({0.3});
  st::calhfus1();
  EXPECT_EQ(st::frac_gm, 1.0);
}

TEST_F(FracGm, RatioOfTheTwoSumsBoundedAboveByOneAndKeptWhenNotPositive) {
  struct Case {
    std::vector<double> liq;
    std::vector<double> prim;
    double start;
  };
  const Case cases[] = {
      {{0.50, 0.55, 0.60}, {0.30, 0.35}, 0.4},  // ratio in (0, 1)
      {{0.50, 0.55, 0.60}, {0.30, 0.70}, 0.4},  // negative ratio
      {{0.50, 0.40, 0.60}, {0.30, 0.35}, 0.4},  // ratio above 1
  };
  for (const Case& c : cases) {
    liquid(c.liq);
    primary(c.prim);
    st::frac_gm = c.start;
    st::calhfus1();
    const auto& l = c.liq;
    // Each derivative is taken midway between neighbouring liquid points: g1 between L-1 and L, g2
    // between L-2 and L-1. In the first case these are 0.575 and 0.525, giving about 4.092 and
    // 4.010, sums of 0.05115 and 0.05013 and a ratio near 0.98.
    const double g1 = ideal_g((l[1] + l[2]) / 2.0);
    const double g2 = ideal_g((l[0] + l[1]) / 2.0);
    const double a1 = g1 * (c.prim[1] - l[2]) * (l[1] - l[2]);
    const double a2 = g2 * (c.prim[0] - l[1]) * (l[0] - l[1]);
    const double r = a2 / a1;
    // A ratio of zero or less leaves the starting value. In the second case the last primary
    // point, 0.70, lies above the liquid's 0.60, which turns a1 negative and keeps 0.4.
    const double expected = r <= 0.0 ? c.start : std::min(r, 1.0);
    // The derivatives are forward differences of 0.001.
    EXPECT_NEAR(st::frac_gm, expected, 0.02 * std::abs(expected)) << r;
    if (r > 1.0) {
      EXPECT_EQ(st::frac_gm, 1.0);
    }
    if (r <= 0.0) {
      EXPECT_EQ(st::frac_gm, c.start);
    }
  }
}

// The amounts of secondary solids are taken relative to the previous liquid point, here 0.8, and
// their solute is removed from the composition. The primary, store 1, must not count.
TEST(TrapPrestep, SecondarySolidsLeaveTheLiquidCompositionAndOnlyThePrimaryLeavesItAlone) {
  st::numcomp = 2;
  st::iprimary = 3;
  st::cs_primary = 1;
  st::liquidph = st::t_trap_store{};
  st::liquidph.npoint = 2;
  st::liquidph.points.resize(2);
  st::liquidph.points[0].amount = 0.8;
  st::numocc = 2;
  st::solids = {};
  st::solids[0].phase = 3;
  st::solids[0].compset = 1;
  st::solids[1].phase = 5;
  st::solids[1].compset = 1;
  for (auto& s : st::solids) {
    s.npoint = 1;
    s.points.resize(1);
  }
  st::solids[0].points[0].amount = 0.3;
  st::solids[0].points[0].x[0] = 0.1;
  st::solids[1].points[0].amount = 0.2;
  st::solids[1].points[0].x = {0.9, 0.1};

  st::composition = {0.4, 0.6};
  // A leftover value, to show that the call resets it even when there is no secondary solid.
  st::solidamt = 0.7;
  st::numsolid = 1;
  st::hasprimy = true;
  st::idstph[0] = 1;
  st::prestp();
  EXPECT_EQ(st::solidamt, 0.0);
  EXPECT_EQ(st::composition[0], 0.4);
  EXPECT_EQ(st::comp_tmp[0], 0.4);

  // The first call changed no fraction, so this one starts from 0.4 and 0.6 again.
  st::numsolid = 2;
  st::idstph[1] = 2;
  st::prestp();
  // f is 0.25, so the composition becomes (0.4 - 0.225) / 0.75 = 0.2333 and (0.6 - 0.025) / 0.75 =
  // 0.7667, which still sum to 1. comp_tmp keeps the 0.4 from before.
  const double f = 0.2 / 0.8;
  EXPECT_DOUBLE_EQ(st::solidamt, f);
  EXPECT_DOUBLE_EQ(st::composition[0], (0.4 - f * 0.9) / (1.0 - f));
  EXPECT_DOUBLE_EQ(st::composition[1], (0.6 - f * 0.1) / (1.0 - f));
  EXPECT_EQ(st::comp_tmp[0], 0.4);
  st::liquidph = st::t_trap_store{};
  st::solids = {};
  st::numocc = 0;
  st::numsolid = 0;
}

TEST_F(TrapStores, FailingFullEquilibriumWritesTwoLinesAndSetsTheFatalFlag) {
  ASSERT_NO_FATAL_FAILURE(pbsn(500.0));
  // The equilibrium of a chosen composition and the one of a trapped step
  // differ in the first line by its full stop.
  struct Case {
    void (*calculation)(double, const double*);
    const char* first;
  };
  for (const Case c : {Case{st::pointcal, "Error in Single Point Calculation:\n"},
                       Case{st::ptcalloc, "Error in Single Point Calculation:.\n"}}) {
    // The first pass leaves the flag set; without this reset the second pass would succeed
    // whatever its calculation did.
    st::fatal_solute_trap_error = false;
    st::ifp = 47;
    UnitCapture out(st::ifp);
    // A component the system does not have cannot carry a condition.
    st::component[0] = "ZZ";
    const double x[2] = {0.3, 0.7};
    c.calculation(500.0, x);
    EXPECT_TRUE(st::fatal_solute_trap_error) << c.first;
    // The error is used up by the report, and only the model's own flag tells the caller to stop.
    EXPECT_FALSE(error_pending()) << c.first;
    const std::string text = out.text();
    EXPECT_EQ(text.rfind(c.first, 0), 0u) << text;
    // The first line includes its line break, so the rest is the second line alone. It must hold
    // some text, end in the only line break and have at most 72 characters before it.
    const std::string second = text.substr(std::string(c.first).size());
    EXPECT_GT(second.size(), 1u) << text;
    EXPECT_LE(second.size(), 73u) << text;
    EXPECT_EQ(second.find('\n'), second.size() - 1) << text;
  }
}

TEST_F(TrapStores, LiquidPointMergesTheLiquidCompositionSetsByTheirAmounts) {
  // A liquid with a miscibility gap at 800 K; X(B) = 0.4 lies inside it.
  load(binary_tdb(" PHASE LIQUID % 1 1 !\n CONSTITUENT LIQUID :A,B : !\n"
                  " PARAMETER G(LIQUID,A;0) 298.15 0; 6000 N !\n"
                  " PARAMETER G(LIQUID,B;0) 298.15 0; 6000 N !\n"
                  " PARAMETER G(LIQUID,A,B;0) 298.15 +20000; 6000 N !\n"),
       "A B");
  const i64 liquid = phase_index("LIQUID");
  i64 set = 2;
  // The second composition set has to exist before LIQUID#2 can be given a start value.
  newcs(liquid, set, w);
  qnewpb(z[r3h::kCurrent], z, w);
  ASSERT_EQ(code(), 0) << message();
  conditions(800, 1e5, 1);
  condition("X(B)", 0.4);
  // The interaction of 20000 J/mol puts the gap at 800 K near fractions 0.07 and 0.93, so the two
  // sets start on opposite sides of it and close to the solution.
  start("LIQUID", 1, 0.6, {0.93, 0.07}, 1);
  start("LIQUID", 1, 0.4, {0.07, 0.93}, 2);
  ASSERT_EQ(compute(), 0) << message();
  // Merging shows only if both sets are present in quantity and differ clearly from the alloy, so
  // this is checked before the model is called.
  ASSERT_GT(std::min(value("NP(LIQUID#1)"), value("NP(LIQUID#2)")), 0.1);
  ASSERT_GT(std::abs(value("X(LIQUID#1,B)") - 0.4), 0.2);
  st::iwse.assign(z.data(), z.data() + kZuvoWords);
  st::iwsg.assign(w.data(), w.data() + GetDataTest::kWords);
  st::iwsw.assign(200'000, 0);
  st::numcomp = 2;
  st::component[0] = "B";
  st::component[1] = "A";
  st::iliquid = liquid;
  st::cs_liquid = 1;
  st::strliqin(800.0);
  // Both sets together are the whole alloy.
  ASSERT_EQ(st::liquidph.npoint, 1);
  const st::t_trap_point& p = st::liquidph.points[0];
  EXPECT_NEAR(p.x[0], 0.4, 1e-9);
  EXPECT_NEAR(p.x[1], 0.6, 1e-9);
  EXPECT_NEAR(p.amount, 1.0, 1e-9);
  EXPECT_NEAR(st::liqamt, 1.0, 1e-9);
  // A set of 1E-12 or less does not count.
  i64 loc = 0;
  // The amount of set 2 is overwritten in the model's copy only. The fixture's z is unchanged and
  // still supplies the reference values for set 1.
  qffind(loc, liquid, 2, Ws(st::iwse.data()));
  ASSERT_GT(loc, 0);
  storr(loc + zpw::kAmount, Ws(st::iwse.data()), 1e-12);
  st::strliqin(799.0);
  ASSERT_EQ(st::liquidph.npoint, 2);
  const st::t_trap_point& q = st::liquidph.points[1];
  EXPECT_NEAR(q.x[0], value("X(LIQUID#1,B)"), 1e-12);
  // The previous point holds an amount of 1, so the chained amount equals the share of set 1
  // itself.
  EXPECT_NEAR(q.amount, value("NP(LIQUID#1)"), 1e-12);
}

}  // namespace
}  // namespace vn::testing
