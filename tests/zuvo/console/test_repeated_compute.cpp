// COMPUTE_EQUILIBRIUM repeated after a small change of T, as at the prompt:
// the command starts from the result and the grid of the one before, and
// must give what the same command gives on a system just read at that T
// (the same stable phases, GM to 1e-9 relative), on public databases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "zuvo/compute_drivers_fixture.hpp"

namespace vn::testing {
namespace {

struct Answer {
  double gm = 0.0;
  std::vector<std::string> stable;  // "PHASE#set", sorted
};

struct Case {
  const char* file;
  const char* elements;
  std::vector<std::pair<std::string, double>> composition;  // conditions besides T, P and N
  double t;  // the T of the answer; the first compute is 0.25 K below
};

class ComputeAtThePrompt : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    saved_global_ = roptim2.mode;
    roptim2.mode = 0;
  }
  void TearDown() override {
    roptim2.mode = saved_global_;
    grid::deallocateglobalgrid();
    DriverTest::TearDown();
  }
  void read(const Case& c) {
    grid::deallocateglobalgrid();
    load(std::string(VN_SHARED_TDB_DIR) + "/" + c.file, c.elements);
    rova3_console_state().kgsama = -1;
    run("");  // the console's start-up for the new system
    ASSERT_EQ(code(), 0) << message();
    conditions(c.t, 101325.0, 1.0);
    for (const auto& [variable, x] : c.composition) condition(variable, x);
  }
  i64 run(const std::string& text) {
    std::string l = text;
    i64 pos = 0;
    qequic(l, pos, z, Ws(store_.data()), w);
    return code();
  }
  Answer compute_at(double t) {
    condition("T", t);
    EXPECT_EQ(run("COMPUTE_EQUILIBRIUM"), 0) << message();
    Answer a;
    a.gm = value("GM");
    const i64 eq = z[r3h::kCurrent];
    for (i64 p = z[eq + eqw::kPhases]; p > 0; p = z[p]) {
      if (z[p + zpw::kStatus] <= 0) continue;
      std::string name(24, ' ');
      gsphb(name, z[p + zpw::kPhase], w);
      a.stable.push_back(std::string(trim_blanks(name)) + "#" + std::to_string(z[p + zpw::kSet]));
    }
    std::sort(a.stable.begin(), a.stable.end());
    return a;
  }

  std::vector<i64> store_ = std::vector<i64>(1000, 0);
  i64 saved_global_ = 0;
};

class RepeatedCompute : public ComputeAtThePrompt, public ::testing::WithParamInterface<Case> {};

// One system a test: each test reads its database afresh.
TEST_P(RepeatedCompute, AfterAChangeOfTemperatureGivesTheFreshAnswer) {
  const Case& c = GetParam();
  read(c);
  const Answer fresh = compute_at(c.t);
  ASSERT_FALSE(fresh.stable.empty());
  read(c);
  compute_at(c.t - 0.25);
  const Answer repeated = compute_at(c.t);
  EXPECT_EQ(repeated.stable, fresh.stable);
  EXPECT_NEAR(repeated.gm, fresh.gm, 1e-9 * std::abs(fresh.gm));
  // And back again: the grid of the higher T serves the lower.
  const Answer lower_repeated = compute_at(c.t - 0.25);
  read(c);
  const Answer lower_fresh = compute_at(c.t - 0.25);
  EXPECT_EQ(lower_repeated.stable, lower_fresh.stable);
  EXPECT_NEAR(lower_repeated.gm, lower_fresh.gm, 1e-9 * std::abs(lower_fresh.gm));
}

// A session at the prompt: computes with T stepped 0.25 K, each from the
// one before (across the two-phase band of Cu-Ni, the B2 ordering of Al-Fe,
// BCC and Laves in Cr-Ti-V), every one succeeding with a GM equal to that
// of a compute on the system read afresh at that T (201 computes of Cu-Ni,
// 61 of each other system, which reads and computes more slowly).
struct Session {
  Case c;
  int computes;
  double tolerance;  // J/mol
};

class RepeatedSession : public ComputeAtThePrompt, public ::testing::WithParamInterface<Session> {};

TEST_P(RepeatedSession, StepsMatchFreshComputesAtEveryTemperature) {
  const Session& s = GetParam();
  read(s.c);
  std::vector<double> session;
  for (int k = 0; k < s.computes; ++k) session.push_back(compute_at(s.c.t + 0.25 * k).gm);
  for (int k = 0; k < s.computes; ++k) {
    read(s.c);
    const double t = s.c.t + 0.25 * k;
    EXPECT_NEAR(session[static_cast<std::size_t>(k)], compute_at(t).gm, s.tolerance) << "T=" << t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    PublicSystems, RepeatedSession,
    ::testing::Values(
        Session{{"cuni_nims.tdb", "CU NI", {{"X(NI)", 0.4}}, 1525.0}, 201, 1e-6},
        Session{{"alfe.tdb", "AL FE", {{"X(AL)", 0.3}}, 1000.0}, 61, 1e-3},
        Session{
            {"crtiv_ghosh.tdb", "CR TI V", {{"X(TI)", 0.3}, {"X(V)", 0.3}}, 1000.0}, 61, 1e-3}));

INSTANTIATE_TEST_SUITE_P(
    PublicSystems, RepeatedCompute,
    ::testing::Values(Case{"cuni_nims.tdb", "CU NI", {{"X(NI)", 0.5}}, 1000.25},
                      Case{"cuni_nims.tdb", "CU NI", {{"X(NI)", 0.4}}, 1550.25},
                      Case{"alfe.tdb", "AL FE", {{"X(AL)", 0.3}}, 1000.25},
                      Case{"alfe.tdb", "AL FE", {{"X(AL)", 0.35}}, 1700.25},
                      Case{"crtiv_ghosh.tdb", "CR TI V", {{"X(TI)", 0.3}, {"X(V)", 0.3}}, 1000.25}));

}  // namespace
}  // namespace vn::testing
