// Storing the phases of a Scheil step for the solute-trapping model, on the
// Pb-Sn equilibria at 500 K (liquid and FCC) and 600 K (liquid alone).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/scheil/scheil.hpp"
#include "modules/scheil/trapping/scheil_trap_step_store.hpp"
#include "modules/scheil/trapping/scheil_trap_stores.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace vn::testing {
namespace {

namespace st = scheil_solute_trapping_variables;

// Equilibrium X(SN) of the two phases at 500 K. The alloy's 0.3 lies between them, so the lever
// rule gives a solid share of 0.258952 / 0.351975, about 0.736.
constexpr double kLiquidSn500 = 0.558952;
constexpr double kSolidSn500 = 0.206977;

class TrapStepStore : public EquilibriumTest {
 protected:
  // The model reads its own workspaces, so the equilibrium is computed in z and w first and copied
  // afterwards. ASSERT_EQ leaves only this helper, which is why callers wrap it in
  // ASSERT_NO_FATAL_FAILURE. SN comes first in component, so x[0] is the tin fraction.
  void pbsn(double t) {
    load(shared_tdb("pbsn.tdb"), "PB SN");
    scratch_.assign(200'000, 0);
    send("SET_CONDITION T=" + std::to_string(t) + " P=1E5 N=1 X(SN)=0.3");
    send("COMPUTE_EQUILIBRIUM");
    ASSERT_EQ(code(), 0) << message();
    st::iwse.assign(z.data(), z.data() + kZuvoWords);
    st::iwsg.assign(w.data(), w.data() + GetDataTest::kWords);
    st::iwsw.assign(200'000, 0);
    st::numcomp = 2;
    st::component[0] = "SN";
    st::component[1] = "PB";
    st::iliquid = phase_index("LIQUID");
  }
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    qequic(line, pos, z, Ws(scratch_.data()), w, static_cast<i64>(line.size()));
  }
  // The model's state lives at namespace level and outlasts a test, so stores, counters and the
  // fatal flag are reset before the next one.
  void TearDown() override {
    st::iwse.clear();
    st::iwsg.clear();
    st::iwsw.clear();
    st::liquidph = st::t_trap_store{};
    st::solids = {};
    st::numocc = 0;
    st::numsolid = 0;
    st::isscnsol_iterations = 0;
    st::fatal_solute_trap_error = false;
    EquilibriumTest::TearDown();
  }
  std::vector<i64> scratch_;
};

TEST_F(TrapStepStore, NewSolidTakesTheNextStoreAndFindsItAgainAndTheLiquidStaysOutOfTheList) {
  ASSERT_NO_FATAL_FAILURE(pbsn(500.0));
  bool nosolid = true;
  // The flag starts as true, so the false checked below must come from the call.
  st::solute_trap_store_eq_data(500.0, nosolid);
  EXPECT_FALSE(nosolid);
  EXPECT_TRUE(st::equilbrium_data_was_stored);
  ASSERT_EQ(st::numsolid, 1);
  EXPECT_EQ(st::phstid[0][0], phase_index("FCC_A1"));
  EXPECT_NE(st::phstid[0][0], st::iliquid);
  EXPECT_EQ(st::numocc, 1);
  // Store numbers count from 1: number 1 means solids[0].
  EXPECT_EQ(st::idstph[0], 1);
  EXPECT_EQ(std::string(trim_blanks(st::solids[0].name)).rfind("FCC_A1", 0), 0u);
  ASSERT_EQ(st::solids[0].npoint, 1);
  const st::t_trap_point& s = st::solids[0].points[0];
  EXPECT_NEAR(s.x[0], kSolidSn500, 1e-5);
  EXPECT_EQ(s.xeq[0], s.x[0]);
  EXPECT_NEAR(s.amount, (kLiquidSn500 - 0.3) / (kLiquidSn500 - kSolidSn500), 1e-5);
  EXPECT_NEAR(st::liquidph.points[0].x[0], kLiquidSn500, 1e-5);

  // The workspaces still hold the 500 K equilibrium and only the temperature passed in changes.
  // The same phase must get a second point in its store, not a second store.
  st::solute_trap_store_eq_data(499.0, nosolid);
  EXPECT_EQ(st::numocc, 1);
  EXPECT_EQ(st::solids[0].npoint, 2);
  EXPECT_EQ(st::liquidph.npoint, 2);
  EXPECT_EQ(st::solids[0].points[1].t, 499.0);
  // Removing the step's points empties both stores' last points.
  st::clearstr();
  EXPECT_EQ(st::solids[0].npoint, 1);
  EXPECT_EQ(st::liquidph.npoint, 1);
}

TEST_F(TrapStepStore, StepWithoutSolidStoresNothing) {
  ASSERT_NO_FATAL_FAILURE(pbsn(600.0));
  bool nosolid = false;
  st::solute_trap_store_eq_data(600.0, nosolid);
  EXPECT_TRUE(nosolid);
  EXPECT_FALSE(st::equilbrium_data_was_stored);
  EXPECT_EQ(st::liquidph.npoint, 0);
  EXPECT_EQ(st::numocc, 0);
}

// Two solids with a primary among them give true once. Two calls leave the counter at 2, and only
// setting it back to 0 brings true again. Without a primary the answer is false even at 0.
TEST(TrapSecondSolid, AnswersTrueOnceUntilTheCountIsLowered) {
  st::numsolid = 2;
  st::hasprimy = true;
  st::idstph[0] = 1;
  st::idstph[1] = 2;
  st::solids = {};
  st::solids[0].npoint = 5;
  st::solids[1].npoint = 1;
  st::isscnsol_iterations = 0;
  EXPECT_TRUE(st::isscnsol());
  EXPECT_FALSE(st::isscnsol());
  EXPECT_EQ(st::isscnsol_iterations, 2);
  st::isscnsol_iterations = 0;
  EXPECT_TRUE(st::isscnsol());
  st::hasprimy = false;
  EXPECT_FALSE(st::isscnsol());
  // No fixture cleans up after a plain TEST, so the shared stores are emptied by hand.
  st::solids = {};
  st::numsolid = 0;
  st::isscnsol_iterations = 0;
}

}  // namespace
}  // namespace vn::testing
