// COMPUTE_EQUILIBRIUM at the console and on handed-in lines: the road it
// takes through the global minimiser, the iteration, its retries and the
// recovery procedures, with those played by the test program (the probe
// of compute_drivers_fixture.hpp); and one real calculation of Cu-Ni.
#include <gtest/gtest.h>

#include <cmath>

#include "common/test_helpers.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/compute_drivers_fixture.hpp"
#include "zuvo/console_fixture.hpp"

namespace vn {

void qmjbsv1(i64 mode, i64 message, i64* newphl, Ws w, Ws g) {
  using Fn = void (*)(i64, i64, i64*, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn7qmjbsv1EllPlNS_2WsES1_");
  testing::EquilibriumProbe& probe = testing::equilibrium_probe();
  if (!probe.on) return engine(mode, message, newphl, w, g);
  probe.global_modes.push_back(mode);
  if (probe.global) return probe.global(w, g);
  engine(mode, message, newphl, w, g);
}

void qbscae(i64 mode, i64* result, Ws w, Ws g) {
  using Fn = void (*)(i64, i64*, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qbscaeElPlNS_2WsES1_");
  testing::EquilibriumProbe& probe = testing::equilibrium_probe();
  if (!probe.on) return engine(mode, result, w, g);
  ++probe.tests;
  if (probe.test_code != 0) st2err(probe.test_code, "QBSCAE", "PLAYED TEST");
}

namespace testing {
// The third recovery procedure as the test plays it (the engine's when
// not set).
std::function<void(Ws, Ws)>& played_recovery() {
  static std::function<void(Ws, Ws)> play;
  return play;
}
}  // namespace testing

void qbce2(i64 mode, Ws w, Ws g) {
  using Fn = void (*)(i64, Ws, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn5qbce2ElNS_2WsES0_");
  const std::function<void(Ws, Ws)>& play = testing::played_recovery();
  if (!testing::equilibrium_probe().on || !play) return engine(mode, w, g);
  play(w, g);
}

}  // namespace vn

namespace vn::testing {
namespace {

// A calculation or minimisation played by the test: e (0 none) as its
// error, its iterations in the equilibrium record.
std::function<void(Ws, Ws)> played(i64 e, i64 iterations = 4) {
  return [e, iterations](Ws zw, Ws) {
    zw[zw[r3h::kCurrent] + eqw::kIterations] = iterations;
    if (e != 0) st2err(e, "PLAYED", "PLAYED FAILURE");
  };
}

// What a calculation that goes wrong may leave behind: another amount in
// the first phase record and a record taken in each workspace, behind the
// words that were in use.
void disturb(Ws zw, Ws g) {
  const i64 first = zw[zw[r3h::kCurrent] + eqw::kPhases];
  storr(first + zpw::kAmount, zw, loadr(first + zpw::kAmount, zw) + 0.25);
  for (const Ws ws : {zw, g}) {
    i64 rec = 0;
    wtake(rec, 40, ws);
    ws[rec] = 4711;
  }
}

// A played calculation that disturbs both workspaces and ends with e (0
// none).
std::function<void(Ws, Ws)> disturbing(i64 e) {
  return [e](Ws zw, Ws g) {
    zw[zw[r3h::kCurrent] + eqw::kIterations] = 4;
    disturb(zw, g);
    if (e != 0) st2err(e, "PLAYED", "PLAYED FAILURE");
  };
}

// The words in use of both workspaces.
struct UsedWords {
  std::vector<i64> rova3;
  std::vector<i64> rez;
};
UsedWords used_words(Ws zw, Ws g) {
  return {std::vector<i64>(zw.at(1), zw.at(1) + highest_used_word(zw)),
          std::vector<i64>(g.at(1), g.at(1) + highest_used_word(g))};
}
// The first word at which two copies differ (one past the shorter when
// one is longer), 0 when they are the same.
std::size_t first_difference(const std::vector<i64>& a, const std::vector<i64>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t k = 0; k < n; ++k) {
    if (a[k] != b[k]) return k + 1;
  }
  return a.size() == b.size() ? 0 : n + 1;
}

class Compute : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    saved_global_ = roptim2.mode;
    roptim2.mode = 0;
    start_up();
  }
  // The console's start-up for the system, then T = 1000, P = 1E5, N = 1
  // and X(C) = 0.01.
  void start_up() {
    line("");
    ASSERT_EQ(code(), 0) << message();
    for (const auto& [name, value] : {std::pair<std::string, double>{"T", 1000.0}, {"P", 1e5},
                                      {"N", 1.0}, {"X(C)", 0.01}}) {
      i64 c = 0;
      i64 indices[4] = {};
      parse(name, c, indices);
      const double one = 1.0;
      qscond(1, c, indices, &one, value, 0.0, 0, -1, 0, z, w);
      ASSERT_EQ(code(), 0) << message();
    }
    probe().on = true;
  }
  void TearDown() override {
    equilibrium_probe() = EquilibriumProbe{};
    played_recovery() = nullptr;
    roptim2.mode = saved_global_;
    reserr();
    Console::TearDown();
  }
  EquilibriumProbe& probe() { return equilibrium_probe(); }
  std::size_t calculations() const { return equilibrium_probe().calls.size(); }

  i64 saved_global_ = 0;
};

TEST_F(Compute, GlobalSuccessEndsWithoutPromptOrIterationLine) {
  probe().global = played(0);
  EXPECT_EQ(console("COMPUTE_EQUILIBRIUM\nBACK\n"), 0) << out_;
  EXPECT_EQ(count_of(out_, "ZUVO: "), 2u) << out_;
  EXPECT_EQ(probe().global_modes, std::vector<i64>{0});
  EXPECT_EQ(calculations(), 0u);
  EXPECT_FALSE(has(out_, " ITS,")) << out_;
}

TEST_F(Compute, MinusIteratesTwiceAndTellsTheIterationsOutsideLineMode) {
  probe().script = played(0, 4);
  console("COMPUTE_EQUILIBRIUM -\nBACK\n");
  EXPECT_TRUE(probe().global_modes.empty());
  EXPECT_EQ(probe().tests, 0);
  EXPECT_EQ(calculations(), 2u);
  // Both calculations' iterations. The seconds are whole seconds of the
  // process clock: a command that straddles a second boundary reads 1.
  const std::string head = "     8 ITS,  CPU TIME USED ";
  const std::size_t at = out_.find(head);
  ASSERT_NE(at, std::string::npos) << out_;
  const std::string seconds = out_.substr(at + head.size(), 3);
  EXPECT_EQ(seconds.find_first_not_of(" 0123456789"), std::string::npos) << out_;
  EXPECT_EQ(out_.substr(at + head.size() + 3, 9), " SECONDS\n") << out_;
  line("COMPUTE_EQUILIBRIUM -;");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_FALSE(has(out_, " ITS,")) << out_;
  // Without "-" the result is tested before the second calculation.
  probe().global = played(2005);
  line("COMPUTE_EQUILIBRIUM");
  EXPECT_EQ(probe().tests, 1);
}

TEST_F(Compute, GlobalMinimiserCodesChooseTheRoad) {
  struct Case {
    i64 code;
    const char* text;
    std::size_t calculations;
  };
  probe().script = played(0);
  for (const Case c :
       {Case{2003, " *** ERROR  2003 IN PLAYED: PLAYED FAILURE", 0},
        Case{2004, " Normal ZUVO minimization, not global\n", 2},
        Case{2005, " Using normal ZUVO calculation\n", 2},
        Case{2007,
             " Global minimization failed as it is not allowed to create new composition sets.\n"
             " Using normal ZUVO minimization.\n",
             2},
        Case{2099, "2099 PLAYED FAILURE        ", 2}}) {
    probe().calls.clear();
    probe().global = played(c.code);
    console("COMPUTE_EQUILIBRIUM\nBACK\n");
    EXPECT_TRUE(has(out_, c.text)) << c.code << out_;
    EXPECT_EQ(calculations(), c.calculations) << c.code;
  }
}

TEST_F(Compute, IterationFailingAsTheMinimiserIsFinalAndRestoresBothWorkspaces) {
  const i64 eq = z[r3h::kCurrent];
  setb(14, z.at(r3h::kOptions));
  // The words in use: the rest of each workspace is free.
  const std::vector<i64> rova3(z.at(1), z.at(1) + highest_used_word(z));
  const std::vector<i64> rez(w.at(1), w.at(1) + highest_used_word(w));
  // Both change words before they fail with the same code; REZ gets new
  // records.
  probe().global = [](Ws zw, Ws g) {
    zw[zw[r3h::kCurrent] + eqw::kIterations] = 12;
    i64 rec = 0;
    wtake(rec, 10, g);
    g[rec] = 4711;
    st2err(1611, "PLAYED", "PLAYED FAILURE");
  };
  probe().script = [](Ws zw, Ws g) {
    storr(zw[zw[r3h::kCurrent] + eqw::kPhases] + zpw::kAmount, zw, 0.25);
    i64 rec = 0;
    wtake(rec, 10, g);
    g[rec] = 815;
    st2err(1611, "PLAYED", "PLAYED FAILURE");
  };
  console("COMPUTE_EQUILIBRIUM\nBACK\n");
  EXPECT_EQ(calculations(), 1u);
  EXPECT_TRUE(probe().start_lines.empty());
  EXPECT_TRUE(has(out_, " *** ERROR  1611 IN PLAYED")) << out_;
  setb(14, z.at(r3h::kOptions));  // cleared by BACK
  EXPECT_TRUE(std::equal(rova3.begin(), rova3.end(), z.at(1)));
  EXPECT_TRUE(std::equal(rez.begin(), rez.end(), w.at(1)));
  EXPECT_EQ(z[eq + eqw::kIterations], rova3[static_cast<std::size_t>(eq + eqw::kIterations - 1)]);
}

// Every way a command can end in a failure, with bit 14 set: both
// workspaces hold the words they held before the command, and no more.
TEST_F(Compute, EveryFailureLeavesBothWorkspacesAsBefore) {
  struct Case {
    const char* kind;
    const char* command;
    std::function<void()> play;
    bool test_only;
  };
  int n = 0;
  const std::vector<Case> cases = {
      {"minimiser: degrees of freedom", "COMPUTE_EQUILIBRIUM",
       [&] { probe().global = disturbing(2003); }, false},
      {"minimiser: condition", "COMPUTE_EQUILIBRIUM", [&] { probe().global = disturbing(1314); },
       false},
      {"iteration as the minimiser", "COMPUTE_EQUILIBRIUM",
       [&] {
         probe().global = disturbing(1611);
         probe().script = disturbing(1611);
       },
       false},
      {"out of retries", "COMPUTE_EQUILIBRIUM",
       [&] {
         probe().global = played(2005);
         probe().script = disturbing(1607);
       },
       false},
      {"new start values in vain", "COMPUTE_EQUILIBRIUM -",
       [&] { probe().script = disturbing(1609); }, false},
      {"second iteration", "COMPUTE_EQUILIBRIUM -",
       [&] { probe().script = [&n](Ws zw, Ws g) { disturbing(++n == 2 ? 1611 : 0)(zw, g); }; },
       false},
      {"global test of the result", "COMPUTE_EQUILIBRIUM",
       [&] {
         probe().global = played(2005);
         probe().script = disturbing(0);
         probe().test_code = 2099;
       },
       false},
      {"test only", "COMPUTE_EQUILIBRIUM",
       [&] {
         probe().global = [this](Ws zw, Ws g) {
           const bool test = probe().global_modes.back() == 30;
           played(test ? 2099 : 2005)(zw, g);
         };
         probe().script = disturbing(0);
       },
       true},
      {"first recovery procedure", "COMPUTE_EQUILIBRIUM +",
       [&] { probe().script = disturbing(1611); }, false},
      {"second recovery procedure", "COMPUTE_EQUILIBRIUM S",
       [&] { probe().script = disturbing(1611); }, false},
      {"third recovery procedure", "COMPUTE_EQUILIBRIUM x",
       [&] { played_recovery() = disturbing(1611); }, false},
  };
  for (const Case& c : cases) {
    equilibrium_probe() = EquilibriumProbe{};
    probe().on = true;
    played_recovery() = nullptr;
    n = 0;
    c.play();
    setb(14, z.at(r3h::kOptions));
    if (c.test_only) setb(8, z.at(r3h::kOptions));
    const UsedWords before = used_words(z, w);
    line(std::string(c.command) + ";");
    EXPECT_NE(vokdbg.failure_code, 0) << c.kind;
    reserr();
    const UsedWords after = used_words(z, w);
    EXPECT_EQ(first_difference(after.rova3, before.rova3), 0u) << c.kind;
    EXPECT_EQ(first_difference(after.rez, before.rez), 0u) << c.kind;
    clrb(8, z.at(r3h::kOptions));
  }
}

TEST_F(Compute, OnlyTheFirstIterationErrorsOfTheRangeAreRetried) {
  probe().global = played(2005);
  for (const i64 e : {1609, 1612, 1607, 1614}) {
    probe().calls.clear();
    probe().start_lines.clear();
    probe().script = played(e);
    line("COMPUTE_EQUILIBRIUM;");
    const bool retried = e != 1607 && e != 1614;
    EXPECT_EQ(calculations(), retried ? 2u : 1u) << e;
    EXPECT_EQ(probe().start_lines.size(), retried ? 1u : 0u) << e;
    // A handed-in line returns with the error and its code in vokdbg.
    EXPECT_EQ(code(), e);
    EXPECT_EQ(vokdbg.failure_code, e);
    reserr();
  }
}

// Recovery after the retry: only at the console and with at most three
// elements (neither the electron nor the vacancy counted); Fe-C has two.
TEST_F(Compute, RecoveryNeedsTheConsoleAndASmallSystem) {
  probe().global = played(2005);
  probe().script = played(1610);
  auto scan_ran = [&] {
    for (const auto& call : probe().calls) {
      if (call.limit == 50) return true;
    }
    return false;
  };
  console("COMPUTE_EQUILIBRIUM\nBACK\n");
  EXPECT_GT(calculations(), 2u);
  EXPECT_TRUE(scan_ran());
  // The third procedure failed with 1739: new start values, one more
  // iteration, then the hint.
  EXPECT_EQ(probe().start_lines.size(), 2u);
  EXPECT_TRUE(has(out_, " *** ERROR  1610 IN PLAYED: PLAYED FAILURE\n"
                        " Give the command INFO TROUBLE for help\n"))
      << out_;
  probe().calls.clear();
  console("COMPUTE_EQUILIBRIUM -\nBACK\n");
  EXPECT_EQ(calculations(), 2u);
  EXPECT_TRUE(has(out_, " Give the command INFO TROUBLE for help\n")) << out_;
  probe().calls.clear();
  line("COMPUTE_EQUILIBRIUM;");
  EXPECT_EQ(calculations(), 2u);
  reserr();
  // A third and a fourth element.
  probe().on = false;
  element("CR");
  element("NI");
  rova3_console_state().kgsama = -1;
  start_up();
  probe().calls.clear();
  console("COMPUTE_EQUILIBRIUM\nBACK\n");
  EXPECT_EQ(calculations(), 2u);
  EXPECT_FALSE(scan_ran());
}

TEST_F(Compute, TurnedOffNoteOncePerVisit) {
  roptim2.mode = -1;
  probe().script = played(0);
  const std::string note =
      " Global equilibrium calculation turned off, you can turn it on with\n"
      " ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,,\n";
  console("COMPUTE_EQUILIBRIUM -\nCOMPUTE_EQUILIBRIUM\nCOMPUTE_EQUILIBRIUM +\nBACK\n");
  EXPECT_EQ(count_of(out_, note), 1u) << out_;
  EXPECT_LT(out_.find("SECONDS"), out_.find(note)) << out_;
  // "+" with the minimiser off only chooses the later procedure.
  EXPECT_EQ(calculations(), 6u);
  EXPECT_TRUE(probe().global_modes.empty());
  console("COMPUTE_EQUILIBRIUM\nBACK\n");
  EXPECT_EQ(count_of(out_, note), 1u) << out_;
}

TEST_F(Compute, SecondIterationFailureReachesTheCaller) {
  probe().global = played(2005);
  int n = 0;
  probe().script = [&n](Ws zw, Ws g) { played(++n == 2 ? 1611 : 0)(zw, g); };
  line("COMPUTE_EQUILIBRIUM;");
  EXPECT_EQ(code(), 1611);
  EXPECT_EQ(vokdbg.failure_code, 1611);
  reserr();
  n = 0;
  console("COMPUTE_EQUILIBRIUM\nBACK\n");
  EXPECT_TRUE(has(out_, " *** ERROR  1611 IN PLAYED: PLAYED FAILURE\n"
                        " Give the command INFO TROUBLE for help\n"))
      << out_;
}

// Cu-Ni read from the public database: the global minimisation finds the
// FCC_A1 solution at 1000 K and X(NI) = 0.5.
class CuNi : public DriverTest {};

TEST_F(CuNi, GlobalMinimisationGivesTheFccSolution) {
  load(std::string(VN_SHARED_TDB_DIR) + "/cuni_nims.tdb", "CU NI");
  std::vector<i64> store(1000, 0);
  auto run = [&](const std::string& text) {
    std::string l = text;
    i64 pos = 0;
    qequic(l, pos, z, Ws(store.data()), w);
  };
  rova3_console_state().kgsama = -1;
  run("");  // the console's start-up for the new system
  conditions(1000, 101325, 1);
  condition("X(NI)", 0.5);
  setb(14, z.at(r3h::kOptions));
  fresh();
  run("COMPUTE_EQUILIBRIUM");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(value("GM"), -48456.865, 0.05);
  EXPECT_EQ(status("FCC_A1"), 1);
  EXPECT_FALSE(has(fresh(), " ITS,"));
}

// Al-Zn read from the public database, at 600 K: after a successful
// calculation at X(ZN) = 0.3 the condition X(ZN) = 1.5 cannot be met.
// Whatever road the command takes to its failure, the workspaces are left
// as they were before it.
class AlZn : public DriverTest {};

TEST_F(AlZn, AnImpossibleConditionLeavesTheWorkspacesAsTheyWere) {
  load(std::string(VN_SHARED_TDB_DIR) + "/alzn_mey.tdb", "AL ZN");
  std::vector<i64> store(1000, 0);
  auto run = [&](const std::string& text) {
    std::string l = text;
    i64 pos = 0;
    qequic(l, pos, z, Ws(store.data()), w);
  };
  rova3_console_state().kgsama = -1;
  run("");
  conditions(600, 101325, 1);
  condition("X(ZN)", 0.3);
  setb(14, z.at(r3h::kOptions));
  run("COMPUTE_EQUILIBRIUM");
  ASSERT_EQ(code(), 0) << message();
  condition("X(ZN)", 1.5);
  fresh();
  for (const char* option : {"", " -", " +", " S", " x"}) {
    const UsedWords before = used_words(z, w);
    run(std::string("COMPUTE_EQUILIBRIUM") + option);
    EXPECT_NE(vokdbg.failure_code, 0) << option;
    reserr();
    const UsedWords after = used_words(z, w);
    EXPECT_EQ(first_difference(after.rova3, before.rova3), 0u) << option;
    EXPECT_EQ(first_difference(after.rez, before.rez), 0u) << option;
  }
  fresh();
}

}  // namespace
}  // namespace vn::testing
