// The bridge between the Scheil loop and the solute-trapping model on Pb-Sn
// at X(SN) = 0.3 in workspaces of the engine's own sizes: the start of a
// run, trapped steps against the equilibrium tie-line, the choice and the
// status of the primary phase, the transfer into the caller's equilibrium,
// repeated steps and the limits that stop a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "modules/scheil_rova3_doubles.hpp"
#include "modules/scheil/trapping/scheil_trap_bridge.hpp"
#include "modules/scheil/trapping/scheil_trap_stores.hpp"
#include "support/error_state.hpp"
#include "support/run_modes.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "trap_solver_double.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace vn::testing {
namespace {

namespace st = scheil_solute_trapping_variables;

// Independent references for Pb-Sn at X(SN) = 0.3: the liquidus and the
// tie-line at 500 K (liquid and FCC X(SN)).
constexpr double kLiquidus = 542.5055;
constexpr double kLiquidSn500 = 0.558952;
constexpr double kSolidSn500 = 0.206977;

constexpr i64 kRova3 = static_cast<i64>(st::kRova3Words);
constexpr i64 kRez = static_cast<i64>(st::kRezWords);
constexpr i64 kScratch = static_cast<i64>(st::kScratchWords);

class TrapBridge : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    // The engine's own workspace sizes, which the model insists on.
    rez_.assign(static_cast<std::size_t>(kRez), 0);
    w = Ws(rez_.data());
    rez507.initialised = kFalse;
    gsini(kRez, w);
    scratch_.assign(static_cast<std::size_t>(kScratch), 0);
    winit(kScratch, 10, scratch());
    ASSERT_EQ(code(), 0) << message();
    scheil_doubles().clear();
    // The interface velocity is the console's setting; these runs are at
    // V = 0 whatever an earlier test left.
    st::velocity = 0.0;
  }
  void TearDown() override {
    st::iwse = {};
    st::iwsg = {};
    st::iwsw = {};
    st::liquidph = st::t_trap_store{};
    st::solids = {};
    st::previous_liquid_stored = st::t_trap_store{};
    st::previous_solids_stored = {};
    st::numocc = 0;
    st::numsolid = 0;
    st::velocity = 0.0;
    st::fatal_solute_trap_error = false;
    st::ifp = 0;
    runacon.graphical = kFalse;
    scheil_doubles().clear();
    EquilibriumTest::TearDown();
  }
  Ws scratch() { return Ws(scratch_.data()); }

  // Pb-Sn read into a ROVA-3 workspace of the engine's size, with the
  // alloy's conditions.
  void pbsn() {
    retrieve(shared_tdb("pbsn.tdb"), "PB SN");
    ASSERT_EQ(code(), 0) << message();
    rova3_.assign(static_cast<std::size_t>(kRova3), 0);
    z = Ws(rova3_.data());
    qinit(kRova3, z);
    qcinit(z, w);
    qneweq(2, 1, z, w);
    qspini(z, w);
    ASSERT_EQ(code(), 0) << message();
    send("SET_CONDITION T=600 P=1E5 N=1 X(SN)=0.3");
    fcc_ = phase_index("FCC_A1");
    liquid_ = phase_index("LIQUID");
    fresh();
  }
  void equilibrium(double t) {
    send("SET_CONDITION T=" + std::to_string(t));
    send("COMPUTE_EQUILIBRIUM");
    ASSERT_EQ(code(), 0) << message();
  }
  void send(const std::string& text) {
    std::string line = text + " !";
    i64 pos = 0;
    qequic(line, pos, z, scratch(), w, static_cast<i64>(line.size()));
  }
  // A run started at 543 K (the alloy all liquid) with PB, the first of
  // the caller's components, dependent.
  void start_run() {
    ASSERT_NO_FATAL_FAILURE(equilibrium(543.0));
    const std::vector<double> x = {0.7, 0.3};
    st::initialize_solute_trapping_variables(2, 2, names_, 1, x, liquid_, 543.0, 1e5, 1.0, z, w, scratch());
    ASSERT_FALSE(st::fatal_solute_trap_error);
    ASSERT_EQ(code(), 0) << message();
    iprim_ = -1;
    csprim_ = 1;
  }
  bool step(double t, double fliq, bool newset = false, bool keep = false) {
    bool done = false;
    amounts_.assign(2, -1.0);
    st::scheil_solute_trapping_calculation(iprim_, csprim_, amounts_, done, 2, names_, t, newset, fliq, keep,
                                           scratch(), z, w);
    return done;
  }
  double record_amount(i64 phase) { return loadr(record_of(phase) + zpw::kAmount, z); }
  i64 record_of(i64 phase) {
    i64 loc = 0;
    qffind(loc, phase, 1, z);
    return loc;
  }
  double last_amount(const st::t_trap_store& s) { return s.points[static_cast<std::size_t>(s.npoint - 1)].amount; }

  std::vector<i64> rez_;
  std::vector<i64> rova3_;
  std::vector<i64> scratch_;
  std::vector<std::string> names_ = {"PB", "SN"};
  std::vector<double> amounts_;
  i64 fcc_ = 0;
  i64 liquid_ = 0;
  i64 iprim_ = -1;
  i64 csprim_ = 1;
};

TEST_F(TrapBridge, FirstTrappedStepAtZeroVelocityGivesTheTieLineInTheCallersOrderAndEquilibrium) {
  ASSERT_NO_FATAL_FAILURE(pbsn());
  ASSERT_NO_FATAL_FAILURE(start_run());
  // The dependent component goes last.
  EXPECT_EQ(st::component[0], "SN" + std::string(22, ' '));
  EXPECT_EQ(st::component[1], "PB" + std::string(22, ' '));
  EXPECT_EQ(st::composition[0], 0.3);
  EXPECT_EQ(st::liquidph.npoint, 1);
  EXPECT_TRUE(st::above_liquidus_in_solute_trap());
  ASSERT_NO_FATAL_FAILURE(equilibrium(500.0));
  UnitCapture out(output_unit());
  ASSERT_TRUE(step(500.0, 1.0));
  ASSERT_FALSE(st::solute_trap_loop_should_stop());
  EXPECT_EQ(iprim_, fcc_);
  EXPECT_EQ(csprim_, 1);
  EXPECT_NE(out.text().find("Primary phase changed to FCC_A1#1\n"), std::string::npos) << out.text();
  EXPECT_NEAR(st::t_dyliq, kLiquidus, 0.01);
  EXPECT_EQ(st::systemp, 500.0);
  EXPECT_FALSE(st::firstprm);
  // Lever rule on the tie-line; amounts by name in the caller's order.
  const double fl = (0.3 - kSolidSn500) / (kLiquidSn500 - kSolidSn500);
  EXPECT_NEAR(amounts_[1], kLiquidSn500 * fl, 1e-5);
  EXPECT_NEAR(amounts_[0], (1.0 - kLiquidSn500) * fl, 1e-5);
  const st::t_trap_store& prim = st::solids[static_cast<std::size_t>(st::findstid(fcc_, 1) - 1)];
  EXPECT_NEAR(last_amount(st::liquidph) + last_amount(prim), (1.0 - st::solidamt) * 1.0, 1e-12);
  // The caller's equilibrium holds the model's phases.
  EXPECT_NEAR(record_amount(liquid_), fl, 1e-5);
  EXPECT_NEAR(record_amount(fcc_), 1.0 - fl, 1e-5);
  EXPECT_EQ(z[record_of(fcc_) + zpw::kStatus], 1);
  EXPECT_NEAR(value("X(LIQUID,SN)"), kLiquidSn500, 1e-5);
  EXPECT_NEAR(value("X(FCC_A1,SN)"), kSolidSn500, 1e-5);
  st::solute_trap_check_primary_phase_status();
  EXPECT_FALSE(st::primary_phase_has_never_appeared);
  EXPECT_FALSE(st::above_liquidus_in_solute_trap());
}

TEST_F(TrapBridge, RepeatedStepStartsFromTheLiquidBeforeItsFirstAttemptAndKeepsOnePointPerTemperature) {
  ASSERT_NO_FATAL_FAILURE(pbsn());
  ASSERT_NO_FATAL_FAILURE(equilibrium(499.0));
  const double xl = value("X(LIQUID,SN)");
  const double xs = value("X(FCC_A1,SN)");
  ASSERT_NO_FATAL_FAILURE(start_run());
  ASSERT_NO_FATAL_FAILURE(equilibrium(500.0));
  ASSERT_TRUE(step(500.0, 1.0));
  const double fliq = st::valp;
  const auto before = st::composition;
  ASSERT_NO_FATAL_FAILURE(equilibrium(498.0));
  UnitCapture out(output_unit());
  ASSERT_TRUE(step(498.0, fliq));
  EXPECT_TRUE(st::passed_dynamic_liquidus);
  const i64 points = st::liquidph.npoint;
  const double a0 = st::liquidph.points[static_cast<std::size_t>(points - 2)].amount;
  const st::t_trap_store& prim = st::solids[static_cast<std::size_t>(st::findstid(fcc_, 1) - 1)];
  EXPECT_NEAR(last_amount(st::liquidph) + last_amount(prim), (1.0 - st::solidamt) * a0, 1e-12);
  ASSERT_NE(st::composition[0], before[0]);
  // The step is redone at 499 K, as after a change of the phase set: at
  // V = 0 the tie-line there and the lever from the liquid before the
  // first attempt. The caller's own equilibrium after the model's work at
  // 499 K is the one computed before the run.
  ASSERT_NO_FATAL_FAILURE(equilibrium(499.0));
  EXPECT_NEAR(value("X(LIQUID,SN)"), xl, 1e-9);
  ASSERT_TRUE(step(499.0, fliq, true));
  EXPECT_EQ(st::liquidph.npoint, points);
  EXPECT_EQ(prim.npoint, 2);
  EXPECT_EQ(st::liquidph.points[static_cast<std::size_t>(points - 1)].t, 499.0);
  const double a = a0 * (before[0] - xs) / (xl - xs);
  EXPECT_NEAR(last_amount(st::liquidph), a, 1e-6);
  EXPECT_NEAR(amounts_[1], xl * a, 1e-6);
  EXPECT_NEAR(last_amount(st::liquidph) + last_amount(prim), (1.0 - st::solidamt) * a0, 1e-12);
  EXPECT_EQ(out.text().find("approximate model"), std::string::npos) << out.text();
  EXPECT_EQ(out.text().find("classic Scheil step"), std::string::npos) << out.text();
}

// The trial step that opens a bisection may find no liquid left at its
// temperature and so end before the model takes anything out of its
// liquid; the repetitions of that step still start from the liquid the
// trial started from, not from the one before the previous step.
TEST_F(TrapBridge, RepetitionOfAStepThatFoundNoLiquidStartsFromItsLiquid) {
  ASSERT_NO_FATAL_FAILURE(pbsn());
  ASSERT_NO_FATAL_FAILURE(equilibrium(497.0));
  const double xl = value("X(LIQUID,SN)");
  const double xs = value("X(FCC_A1,SN)");
  ASSERT_NO_FATAL_FAILURE(start_run());
  ASSERT_NO_FATAL_FAILURE(equilibrium(500.0));
  ASSERT_TRUE(step(500.0, 1.0));
  ASSERT_NO_FATAL_FAILURE(equilibrium(498.0));
  ASSERT_TRUE(step(498.0, st::valp));
  const double fliq = st::valp;
  const auto before = st::composition;
  const i64 points = st::liquidph.npoint;
  const double a0 = last_amount(st::liquidph);
  // Below the eutectic the alloy holds no liquid: the trial is classic.
  ASSERT_NO_FATAL_FAILURE(equilibrium(440.0));
  ASSERT_LT(value("NP(LIQUID)"), 1e-12);
  EXPECT_FALSE(step(440.0, fliq));
  // Its repetition at 497 K: at V = 0 the tie-line there and the lever
  // from the liquid the trial started from.
  ASSERT_NO_FATAL_FAILURE(equilibrium(497.0));
  ASSERT_TRUE(step(497.0, fliq, true));
  EXPECT_EQ(st::liquidph.npoint, points + 1);
  const double a = a0 * (before[0] - xs) / (xl - xs);
  EXPECT_NEAR(last_amount(st::liquidph), a, 1e-6);
  EXPECT_NEAR(amounts_[1], xl * a, 1e-6);
}

TEST_F(TrapBridge, FailedRepetitionKeepsTheFirstAttemptSilentlyWhereAFirstAttemptTriesTheApproximateModel) {
  ASSERT_NO_FATAL_FAILURE(pbsn());
  ASSERT_NO_FATAL_FAILURE(start_run());
  ASSERT_NO_FATAL_FAILURE(equilibrium(500.0));
  ASSERT_TRUE(step(500.0, 1.0));
  const double fliq = st::valp;
  ASSERT_NO_FATAL_FAILURE(equilibrium(498.0));
  ASSERT_TRUE(step(498.0, fliq));
  const st::t_trap_store liquid = st::liquidph;
  const std::vector<double> first = amounts_;
  // From here on no trapping equation can be solved.
  TrapSolverDouble& solver = trap_solver_double();
  solver.clear();
  solver.script = [](int, double*) { return 4; };
  UnitCapture out(output_unit());
  // What each step writes, apart from the caller's equilibria.
  ASSERT_NO_FATAL_FAILURE(equilibrium(498.0));
  std::size_t from = out.text().size();
  const bool repeated = step(498.0, fliq, true);
  const std::vector<double> again = amounts_;
  const std::string repetition = out.text().substr(from);
  const bool stopped = st::solute_trap_loop_should_stop();
  ASSERT_NO_FATAL_FAILURE(equilibrium(497.0));
  from = out.text().size();
  const bool next = step(497.0, st::valp);
  const std::string first_attempt = out.text().substr(from);
  solver.clear();
  EXPECT_TRUE(repeated);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(repetition, "") << repetition;
  // The first attempt stands, its liquid amounts included.
  for (std::size_t j = 0; j < 2; ++j) EXPECT_NEAR(again[j], first[j], 1e-12) << j;
  EXPECT_TRUE(next);
  EXPECT_EQ(first_attempt, "Trying with approximate model\n") << first_attempt;
  ASSERT_EQ(st::liquidph.npoint, liquid.npoint + 1);
  for (i64 k = 0; k < liquid.npoint; ++k) {
    EXPECT_EQ(st::liquidph.points[static_cast<std::size_t>(k)].t, liquid.points[static_cast<std::size_t>(k)].t);
    EXPECT_EQ(st::liquidph.points[static_cast<std::size_t>(k)].amount,
              liquid.points[static_cast<std::size_t>(k)].amount);
  }
}

TEST_F(TrapBridge, PrimaryPhaseIsOnlyChosenWhileTheLiquidFractionIsAboveTheLimitAndNotKept) {
  ASSERT_NO_FATAL_FAILURE(pbsn());
  struct Case {
    double fliq;
    bool keep;
    bool chosen;
  };
  for (const Case c : {Case{0.95, false, false}, Case{1.0, true, false}, Case{0.951, false, true}}) {
    ASSERT_NO_FATAL_FAILURE(start_run());
    ASSERT_NO_FATAL_FAILURE(equilibrium(500.0));
    UnitCapture out(output_unit());
    const bool done = step(500.0, c.fliq, false, c.keep);
    const bool told = out.text().find("Primary phase changed to ") != std::string::npos;
    EXPECT_EQ(done, c.chosen) << c.fliq;
    EXPECT_EQ(iprim_, c.chosen ? fcc_ : -1) << c.fliq;
    EXPECT_EQ(told, c.chosen) << c.fliq;
    EXPECT_EQ(st::hasprimy, c.chosen) << c.fliq;
  }
}

TEST_F(TrapBridge, StepWithoutSolidGivesNoPointAndLeavesTheRunAboveTheLiquidus) {
  ASSERT_NO_FATAL_FAILURE(pbsn());
  ASSERT_NO_FATAL_FAILURE(start_run());
  ASSERT_NO_FATAL_FAILURE(equilibrium(560.0));
  EXPECT_FALSE(step(560.0, 1.0));
  EXPECT_FALSE(st::solute_trap_loop_should_stop());
  EXPECT_EQ(st::liquidph.npoint, 1);
  EXPECT_EQ(st::numocc, 0);
  EXPECT_EQ(amounts_, std::vector<double>(2, -1.0));
  st::solute_trap_check_primary_phase_status();
  EXPECT_TRUE(st::above_liquidus_in_solute_trap());
}

TEST_F(TrapBridge, PrimaryPhaseThatVanishedMakesEveryLaterStepClassic) {
  ASSERT_NO_FATAL_FAILURE(pbsn());
  ASSERT_NO_FATAL_FAILURE(start_run());
  ASSERT_NO_FATAL_FAILURE(equilibrium(500.0));
  ASSERT_TRUE(step(500.0, 1.0));
  st::solute_trap_check_primary_phase_status();
  // A step without the primary phase.
  st::hasprimy = false;
  st::solute_trap_check_primary_phase_status();
  EXPECT_TRUE(st::solute_trapping_shut_down);
  const double fliq = st::valp;
  const auto composition = st::composition;
  ASSERT_NO_FATAL_FAILURE(equilibrium(498.0));
  EXPECT_FALSE(step(498.0, fliq, false, true));
  EXPECT_TRUE(st::hasprimy);
  st::solute_trap_check_primary_phase_status();
  EXPECT_TRUE(st::solute_trapping_shut_down);
  EXPECT_EQ(st::composition, composition);
  EXPECT_FALSE(st::solute_trap_loop_should_stop());
}

TEST_F(TrapBridge, TransferLeavesStatusZeroRecordsAloneAndClearsOtherRecordsThatAreNotStable) {
  ASSERT_NO_FATAL_FAILURE(pbsn());
  const i64 bct = phase_index("BCT_A5");
  constexpr double kMarker = 4321.0;
  // A record of status 0 keeps its values and status; a dormant one gets
  // amount 0 and status 0.
  for (const auto& [status, after] : {std::pair<i64, i64>{0, 0}, {-1, 0}}) {
    ASSERT_NO_FATAL_FAILURE(start_run());
    ASSERT_NO_FATAL_FAILURE(equilibrium(500.0));
    const i64 rec = record_of(bct);
    ASSERT_GT(rec, 0);
    ASSERT_LE(record_amount(bct), 1e-12);
    z[rec + zpw::kStatus] = status;
    storr(rec + zpw::kDrivingForce, z, kMarker);
    storr(rec + zpw::kGibbsEnergy, z, kMarker);
    ASSERT_TRUE(step(500.0, 1.0));
    EXPECT_EQ(z[rec + zpw::kStatus], after) << status;
    EXPECT_EQ(record_amount(bct), 0.0) << status;
    EXPECT_EQ(loadr(rec + zpw::kDrivingForce, z), kMarker) << status;
    EXPECT_EQ(loadr(rec + zpw::kGibbsEnergy, z), kMarker) << status;
    EXPECT_EQ(z[record_of(fcc_) + zpw::kStatus], 1) << status;
  }
}

TEST_F(TrapBridge, WorkspaceOfAnotherSizeStopsTheRunBeforeTheFirstStep) {
  ASSERT_NO_FATAL_FAILURE(pbsn());
  ASSERT_NO_FATAL_FAILURE(equilibrium(543.0));
  std::vector<i64> small_words(400'000, 0);
  const Ws small(small_words.data());
  winit(400'000, 10, small);
  runacon.graphical = kTrue;
  const std::string text = "Solute trapping internal workspace sizes do not match this version of Vantrel.";
  const std::vector<double> x = {0.7, 0.3};
  // The ROVA-3, REZ and scratch workspaces in turn.
  for (int which = 0; which < 3; ++which) {
    st::fatal_solute_trap_error = false;
    st::firstprm = false;
    st::numcomp = 7;
    scheil_doubles().clear();
    UnitCapture out(output_unit());
    st::initialize_solute_trapping_variables(2, 2, names_, 1, x, liquid_, 543.0, 1e5, 1.0, which == 0 ? small : z,
                                             which == 1 ? small : w, which == 2 ? small : scratch());
    EXPECT_EQ(out.text(), text + "\n") << which;
    EXPECT_TRUE(st::solute_trap_loop_should_stop()) << which;
    EXPECT_FALSE(st::firstprm) << which;
    EXPECT_EQ(st::numcomp, 7) << which;
    const auto& events = scheil_doubles().host_events;
    const auto at = std::find(events.begin(), events.end(), std::make_pair(i64{-1}, text));
    ASSERT_NE(at, events.end()) << which;
    ASSERT_NE(at + 1, events.end()) << which;
    EXPECT_EQ(*(at + 1), std::make_pair(i64{1002}, text)) << which;
  }
  // A step of the stopped run does nothing.
  ASSERT_NO_FATAL_FAILURE(equilibrium(500.0));
  const double liquid = record_amount(liquid_);
  EXPECT_FALSE(step(500.0, 1.0));
  EXPECT_EQ(record_amount(liquid_), liquid);
}

TEST_F(TrapBridge, RunsBeyondTheModelsCapacityStopWithAnErrorAndTheFatalFlag) {
  ASSERT_NO_FATAL_FAILURE(pbsn());
  ASSERT_NO_FATAL_FAILURE(equilibrium(543.0));
  // At the start: too many components, a dependent component not among
  // them, a front at the limiting growth speed.
  const std::vector<std::string> names(51, "PB");
  const std::vector<double> x(51, 1.0 / 51);
  struct Start {
    i64 n;
    i64 idep;
    double v;
  };
  for (const Start s : {Start{51, 1, 0.0}, Start{2, 3, 0.0}, Start{2, 1, 2000.0}}) {
    st::velocity = s.v;
    st::initialize_solute_trapping_variables(s.n, 2, names, s.idep, x, liquid_, 543.0, 1e5, 1.0, z, w, scratch());
    EXPECT_TRUE(st::solute_trap_loop_should_stop()) << s.n << " " << s.idep << " " << s.v;
    EXPECT_TRUE(error_pending()) << s.n << " " << s.idep << " " << s.v;
    reserr();
  }
  st::velocity = 0.0;
  // During the run: a full liquid store and all solid stores taken.
  for (int full_liquid = 1; full_liquid >= 0; --full_liquid) {
    ASSERT_NO_FATAL_FAILURE(start_run());
    if (full_liquid == 1) {
      st::liquidph.points.resize(st::kMaxPoints);
      st::liquidph.npoint = static_cast<i64>(st::kMaxPoints);
    } else {
      for (st::t_trap_store& s : st::solids) s.phase = 999;
      st::numocc = static_cast<i64>(st::kMaxSolids);
    }
    ASSERT_NO_FATAL_FAILURE(equilibrium(500.0));
    EXPECT_FALSE(step(500.0, 1.0)) << full_liquid;
    EXPECT_TRUE(st::solute_trap_loop_should_stop()) << full_liquid;
    EXPECT_TRUE(error_pending()) << full_liquid;
    EXPECT_EQ(st::liquidph.npoint, full_liquid == 1 ? static_cast<i64>(st::kMaxPoints) : 2);
    EXPECT_EQ(st::numocc, full_liquid == 1 ? 0 : static_cast<i64>(st::kMaxSolids));
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
