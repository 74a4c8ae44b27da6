// The approximate completions of a trapped step on Pb-Sn stores: the
// velocity-dependent partition ratio, the liquid extrapolation and the
// amounts an accepted step writes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "modules/scheil/trapping/scheil_trap_interface.hpp"
#include "modules/scheil/trapping/scheil_trap_step_helpers.hpp"
#include "modules/scheil/trapping/scheil_trap_stores.hpp"
#include "modules/scheil/trapping/scheil_trap_velocity_models.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace vn::testing {
namespace {

namespace st = scheil_solute_trapping_variables;

TEST(TrapVelocityRatio, ClosedFormsOfTheVelocityDependentPartitionRatio) {
  struct Case {
    double ke;
    double v;
    double kv;
  };
  const Case cases[] = {
      {0.36, 0.0, 0.36}, {0.36, 5.0, (0.36 + 1.0) / 2.0}, {0.1, 10.0, (0.1 + 2.0) / 3.0}, {2.5, 5.0, 1.75}};
  for (const Case& c : cases) EXPECT_NEAR(st::velocity_partition_ratio(c.ke, c.v), c.kv, 1e-15) << c.ke << " " << c.v;
  EXPECT_NEAR(st::velocity_partition_ratio(0.2, 1e6), 1.0, 1e-5);
}

class TrapVelocityModels : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    load(shared_tdb("pbsn.tdb"), "PB SN");
    scratch_.assign(200'000, 0);
    std::string line = "SET_CONDITION T=500 P=1E5 N=1 X(SN)=0.3 !";
    i64 pos = 0;
    qequic(line, pos, z, Ws(scratch_.data()), w, static_cast<i64>(line.size()));
    st::iwse.assign(z.data(), z.data() + kZuvoWords);
    st::iwsg.assign(w.data(), w.data() + GetDataTest::kWords);
    st::iwsw.assign(200'000, 0);
    st::numcomp = 2;
    st::component[0] = "SN";
    st::component[1] = "PB";
    st::iliquid = phase_index("LIQUID");
    st::cs_liquid = 1;
    st::liquidph.name = "LIQUID";
    st::iprimary = phase_index("FCC_A1");
    st::cs_primary = 1;
    st::nameprim = "FCC_A1";
    stores();
  }
  void stores() {
    st::systemp = 500.0;
    st::dtstep = 1.0;
    st::solidamt = 0.0;
    st::valp = 1.0;
    st::numsolid = 1;
    st::idstph[0] = 1;
    st::composition = {0.3, 0.7};
    st::comp_tmp = st::composition;
    // Liquid: the previous point at 501 K, stored without trapping, and
    // the step's equilibrium point; primary: the step's solid.
    st::liquidph.npoint = 2;
    st::liquidph.points.assign(2, st::t_trap_point{});
    point(st::liquidph.points[0], 501.0, 0.4, 1.0);
    point(st::liquidph.points[1], 500.0, 0.55, 0.3);
    st::numocc = 1;
    st::solids[0].phase = st::iprimary;
    st::solids[0].compset = 1;
    st::solids[0].npoint = 1;
    st::solids[0].points.assign(1, st::t_trap_point{});
    point(st::solids[0].points[0], 500.0, 0.2, 0.7);
  }
  void TearDown() override {
    st::iwse.clear();
    st::iwsg.clear();
    st::iwsw.clear();
    st::liquidph = st::t_trap_store{};
    st::solids = {};
    st::numocc = 0;
    st::numsolid = 0;
    st::velocity = 0.0;
    st::fatal_solute_trap_error = false;
    st::frac_gm = 1.0;
    st::ifp = 0;
    EquilibriumTest::TearDown();
  }
  static void point(st::t_trap_point& p, double t, double xsn, double amount) {
    p.t = t;
    p.x[0] = p.xeq[0] = xsn;
    p.x[1] = p.xeq[1] = 1.0 - xsn;
    p.amount = amount;
  }
  std::vector<i64> scratch_;
};

TEST_F(TrapVelocityModels, VelocityModelAppliesKvToTheExtrapolatedLiquidAndConservesTheAmount) {
  const double ke = 0.2 / 0.55;
  for (const double v : {0.0, 5.0}) {
    stores();
    st::velocity = v;
    double phi = 1.0;
    st::azizmodl(phi);
    ASSERT_FALSE(st::fatal_solute_trap_error);
    const double kv = v == 0.0 ? ke : (ke + 1.0) / 2.0;
    // The previous point was stored without trapping: its slope is 0 and
    // the liquid keeps that point's composition.
    const st::t_trap_point& l = st::liquidph.points[1];
    const st::t_trap_point& s = st::solids[0].points[0];
    EXPECT_NEAR(l.x[0], 0.4, 1e-15) << v;
    EXPECT_NEAR(s.x[0], kv * 0.4, 1e-15) << v;
    const double w = (0.3 - kv * 0.4) / (0.4 - kv * 0.4);
    EXPECT_NEAR(l.amount, w, 1e-14) << v;
    EXPECT_NEAR(l.amount + s.amount, 1.0, 1e-12) << v;
    EXPECT_NEAR(st::valp, w, 1e-14) << v;
    EXPECT_EQ(st::composition[0], 0.4) << v;
    // The equilibrium compositions stay in xeq.
    EXPECT_EQ(l.xeq[0], 0.55);
    EXPECT_EQ(s.xeq[0], 0.2);
  }
}

TEST_F(TrapVelocityModels, EstimatedModelWithOnePrimaryPointHandsOverToTheVelocityModel) {
  double phi = 1.0;
  st::estmodel(phi);
  EXPECT_NEAR(st::solids[0].points[0].x[0], 0.2 / 0.55 * 0.4, 1e-15);
}

TEST_F(TrapVelocityModels, EstimatedModelUsesThePreviousRatiosAndFloorsTheExtrapolation) {
  // Three liquid points and two primary points: the liquid falls by 0.3
  // per kelvin, so 2 K below the previous point it would be negative.
  st::liquidph.npoint = 3;
  st::liquidph.points.assign(3, st::t_trap_point{});
  point(st::liquidph.points[0], 502.0, 0.1, 1.0);
  point(st::liquidph.points[1], 501.0, 0.4, 1.0);
  point(st::liquidph.points[2], 500.0, 0.55, 0.5);
  st::solids[0].npoint = 2;
  st::solids[0].points.assign(2, st::t_trap_point{});
  point(st::solids[0].points[0], 501.0, 0.1, 0.0);
  point(st::solids[0].points[1], 500.0, 0.2, 0.5);
  std::vector<double> xl(1);
  st::systemp = 500.0;
  st::extrapolate_liquid(xl.data());
  EXPECT_NEAR(xl[0], 0.4 + 0.3 * 1.0, 1e-15);
  st::systemp = 499.0;
  st::liquidph.points[0].x[0] = 0.9;
  st::extrapolate_liquid(xl.data());
  EXPECT_EQ(xl[0], 1e-12);

  st::systemp = 500.0;
  st::liquidph.points[0].x[0] = 0.45;
  st::liquidph.points[0].x[1] = 0.55;
  double phi = 1.0;
  st::estmodel(phi);
  // xl = 0.4 - 0.05 = 0.35; xs by the previous ratio 0.1 / 0.4.
  const st::t_trap_point& l = st::liquidph.points[2];
  const st::t_trap_point& s = st::solids[0].points[1];
  EXPECT_NEAR(l.x[0], 0.35, 1e-15);
  EXPECT_NEAR(s.x[0], 0.25 * 0.35, 1e-15);
  EXPECT_NEAR(l.amount + s.amount, 1.0, 1e-12);
}

TEST_F(TrapVelocityModels, OutOfRangeFractionWithoutSecondarySolidsEndsClassic) {
  // The liquid extrapolates below the current composition: w < 0.
  point(st::liquidph.points[0], 501.0, 0.25, 1.0);
  st::ifp = 47;
  UnitCapture out(st::ifp);
  double phi = 1.0;
  st::azizmodl(phi);
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(st::liquidph.points[1].x[0], 0.55);
  EXPECT_EQ(st::liquidph.points[1].amount, 0.3);

  st::solids[0].npoint = 2;
  st::solids[0].points.assign(2, st::t_trap_point{});
  point(st::solids[0].points[0], 501.0, 0.1, 0.0);
  point(st::solids[0].points[1], 500.0, 0.2, 0.5);
  st::liquidph.points[1].amount = 0.3;
  st::liquidph.points[0].amount = 0.6;
  st::estmodel(phi);
  EXPECT_EQ(out.text(), "Can't find a solution, taking a classic Scheil step.\n");
  EXPECT_NEAR(st::liquidph.points[1].amount, 0.5, 1e-15);
}

TEST_F(TrapVelocityModels, ZeroLiquidFractionInAPartitionRatioIsFlooredAtTheSmallestFraction) {
  // The previous liquid point holds no SN while the previous solid does:
  // the ratio is taken over 1E-12, so the solid keeps a finite fraction
  // (0.2 / 1E-12 times the floored liquid 1E-12) and the step conserves
  // the amount instead of dividing by zero.
  st::composition = {0.1, 0.9};
  st::liquidph.npoint = 3;
  st::liquidph.points.assign(3, st::t_trap_point{});
  point(st::liquidph.points[0], 502.0, 0.0, 1.0);
  point(st::liquidph.points[1], 501.0, 0.0, 1.0);
  point(st::liquidph.points[2], 500.0, 0.55, 0.5);
  st::solids[0].npoint = 2;
  st::solids[0].points.assign(2, st::t_trap_point{});
  point(st::solids[0].points[0], 501.0, 0.2, 0.0);
  point(st::solids[0].points[1], 500.0, 0.2, 0.5);
  double phi = 1.0;
  st::estmodel(phi);
  ASSERT_FALSE(st::fatal_solute_trap_error);
  const st::t_trap_point& l = st::liquidph.points[2];
  const st::t_trap_point& s = st::solids[0].points[1];
  EXPECT_EQ(l.x[0], 1e-12);
  EXPECT_NEAR(s.x[0], 0.2, 1e-15);
  const double w = (0.1 - 0.2) / (1e-12 - 0.2);
  EXPECT_NEAR(l.amount, w, 1e-12);
  EXPECT_NEAR(l.amount + s.amount, 1.0, 1e-12);
}

}  // namespace
}  // namespace vn::testing
