// What the diffusion monitor's tests share: the ideal binary (A,B)1 read
// into the host interface's workspaces, one command through the one-line
// entry, the console entry on typed lines, and the profiles of a region.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/classic/classic_run_session.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/console/monitor_doubles.hpp"
#include "support/engine_workspaces.hpp"

namespace vn::testing {

class MonitorSession : public ClassicRunSession {
 protected:
  void SetUp() override {
    ClassicRunSession::SetUp();
    if (HasFatalFailure()) return;
    const std::string tdb = (folder_ / "ab.tdb").string();
    std::ofstream(tdb) << tdb_text();
    read_system(tdb, system_elements());
    monitor_doubles().clear();
    qequic_lines().clear();
    qequic_runs_lines() = true;
  }
  // The database the session reads: the ideal binary unless a test's
  // fixture needs other phases.
  virtual const char* tdb_text() const { return kIdealBinaryTdb; }
  virtual const char* system_elements() const { return "A B"; }
  void TearDown() override {
    monitor_doubles().clear();
    qequic_lines().clear();
    qequic_runs_lines() = false;
    diffusion_monitor_cell() = 1;
    ClassicRunSession::TearDown();
  }
  // The console entry on the typed lines (their end is the end of the
  // input); the module number it leaves.
  i64 console(const std::string& typed) {
    static const std::vector<std::string> modules = {
        fixed_width("SYS", 40), fixed_width("ROVA3", 40), fixed_width("DIFFUSION", 40)};
    constexpr i64 kTyped = 61;
    const i64 input = sgteio.input();
    i64 next = 99;
    i64 lts = 0;
    {
      UnitInput in(kTyped, typed);
      sgteio.input() = kTyped;
      vokmon(next, static_cast<i64>(modules.size()), modules.data(), lts, rez(), p3(), iw(), ws2(),
             pstwrk(), vndata(), kLargeScratchWords, large_scratch(), small_scratch());
    }
    sgteio.input() = input;
    return next;
  }
  // One command through vokent; the error code it leaves (0 for none).
  i64 command(const std::string& text) {
    std::string line = text;
    i64 pos = 0;
    i64 lts = 0;
    vokent(line, pos, lts, rez(), p3(), iw(), ws2(), pstwrk(), vndata(), kLargeScratchWords,
           large_scratch(), small_scratch(), static_cast<i64>(line.size()));
    EXPECT_GT(pos, static_cast<i64>(line.size()));
    return fel1.code;
  }
  // Commands that must all succeed.
  void commands(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) ASSERT_EQ(command(l), 0) << l << ": " << message();
  }
  void set_up_region(const std::string& composition) {
    commands({"ENTER_REGION R", "ENTER_GRID_COORDINATES R 1E-4 LINEAR 101",
              "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA",
              "ENTER_COMPOSITIONS R ALPHA A " + composition,
              "SET_CONDITION GLOBAL T 0 1000; * N"});
  }
  // The first region of time step lts: its definition record.
  static i64 region_of(i64 lts) {
    const Ws w = iw();
    return w[w[w[lts + tsrec::kFirstCell] + cellrec::kFirstLink] + linkrec::kRegion];
  }
  // Its phase's site fractions y(B) point by point (y(A) first).
  static std::vector<double> y_b(i64 lts) {
    const Ws w = iw();
    const i64 d = region_of(lts);
    const i64 n = w[d + regrec::kPoints];
    const i64 a = w[w[d + regrec::kFirstPhase] + phrec::kSiteFractions];
    std::vector<double> u(static_cast<std::size_t>(n));
    for (i64 p = 1; p <= n; ++p) u[static_cast<std::size_t>(p - 1)] = loadr(a + 1 + n + p, w);
    return u;
  }
  static std::vector<double> x_of(i64 lts) {
    const Ws w = iw();
    const i64 d = region_of(lts);
    const i64 n = w[d + regrec::kPoints];
    std::vector<double> x(static_cast<std::size_t>(n));
    for (i64 p = 1; p <= n; ++p) x[static_cast<std::size_t>(p - 1)] = loadr(w[d + regrec::kGrid] + p, w);
    return x;
  }
  i64 current() const { return word(mainrec::kCurrentTimeStep); }
  // The time-step selection after a run refuses until it is built; that
  // refusal (and only it) is taken as the run's end.
  static void accept_selection_refusal() {
    if (fel1.code == 1234 && trim_blanks(fel2.name) == "DSELTS") reserr();
  }
};

}  // namespace vn::testing
