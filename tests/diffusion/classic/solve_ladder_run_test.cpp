// The rescue ladder in the timestep solve of a run: the two-phase couple
// simulated for three steps of 1 s, with the solve of the interface
// equations made to fail, not to converge or to be cancelled on chosen
// calls, or the interface equilibrium to fail in chosen evaluations of the
// residual.
#include <sstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/classic/couple_fixture.hpp"
#include "diffusion/classic/first_solver_double.hpp"
#include "diffusion/classic/residual_double.hpp"
#include "diffusion/classic/second_solver_double.hpp"
#include "numerics/solver_status.hpp"
#include "numerics/powell_hybrid.hpp"

namespace vn::testing {
namespace {

class LadderRun : public TwoPhaseCouple {
 protected:
  void SetUp() override {
    TwoPhaseCouple::SetUp();
    if (HasFatalFailure()) return;
    word(mainrec::kTimestepControl) = 1;
    set_real(mainrec::kMaxTimestep, 1.0);
    set_real(mainrec::kEndTime, 3.0);
    set_real(mainrec::kFluxCorrection, 1.0);
    first_solver_calls() = 0;
  }
  void TearDown() override {
    first_solver_reaction() = nullptr;
    second_solver_reaction() = nullptr;
    residual_failure() = nullptr;
    set_cancellation_in_progress(false);
    TwoPhaseCouple::TearDown();
  }
  std::string run() {
    UnitCapture out(output_unit());
    simulate();
    return out.text();
  }
  static std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // The rungs in the output, in order (a progress line may stand in front
  // of one on its line).
  static std::vector<std::string> rungs(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
      for (const char* label :
           {" RESCALING AND SWITCHING OFF FLUX CORRECTION", " RESCALING",
            " TRYING A SMALLER TIMESTEP, DT=", " TRYING SMALLEST ACCEPTABLETIMESTEP, DT=",
            " MAX ERROR LEVEL EXCEEDED"}) {
        if (l.find(label) != std::string::npos) {
          found.emplace_back(label);
          break;
        }
      }
    }
    return found;
  }
};

TEST_F(LadderRun, SolveThatDoesNotConvergeIsRescaledAndTheRunGoesOn) {
  first_solver_reaction() = [](int call, i64, double*) {
    if (call == 1) ns01b.status = kNs01TooManyCalls;
  };
  const std::string text = run();
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(vokfil.status, 0);
  EXPECT_EQ(rungs(text), std::vector<std::string>{" RESCALING"}) << text;
  EXPECT_EQ(count(text, " TIME ="), 3u) << text;
  EXPECT_NEAR(loadr(word(mainrec::kCurrentTimeStep) + tsrec::kTime, iw()), 3.0, 1e-12);
}

TEST_F(LadderRun, SolveThatNeverConvergesClimbsTheLadderAndFails) {
  // Far from the tolerance every time.
  first_solver_reaction() = [](int, i64 n, double* f) {
    ns01b.status = kNs01TooManyCalls;
    for (i64 i = 0; i < n; ++i) f[i] = 1.0;
  };
  second_solver_reaction() = [](i64 n, double*, double* fvec) {
    for (i64 i = 0; i < n; ++i) fvec[i] = 1.0;
  };
  const std::string text = run();
  const std::vector<std::string> expected = {
      " RESCALING",
      " RESCALING", " RESCALING",
      " RESCALING", " RESCALING AND SWITCHING OFF FLUX CORRECTION",
      " RESCALING", " TRYING A SMALLER TIMESTEP, DT=",
      " RESCALING", " TRYING SMALLEST ACCEPTABLETIMESTEP, DT=",
      " MAX ERROR LEVEL EXCEEDED"};
  EXPECT_EQ(rungs(text), expected) << text;
  EXPECT_EQ(count(text, " TIME ="), 0u);
  EXPECT_EQ(real(mainrec::kFluxCorrection), 1.0) << "the failure restores the flux correction";
  reserr();
}

TEST_F(LadderRun, FailedInterfaceEquilibriumGetsNewStartValues) {
  first_solver_reaction() = [](int call, i64, double*) {
    if (call != 1) return;
    vokdbg.failure_code = 1;
    st2err(1990, "DCALEQ", "ERROR CALCULATING EQUILIBRIUM");
  };
  const std::string text = run();
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(count(text, " TRYING TO GENERATE WORKINGPOTENTIALS/ACTIVITIES"), 1u) << text;
  EXPECT_EQ(count(text, " DISABLING AUTOMATIC  SWITCHING OF POTENTIALS/ACTIVITIES"), 1u);
  EXPECT_EQ(count(text, " TIME ="), 3u) << text;
}

TEST_F(LadderRun, CancellationInTheSolverEndsTheRunWithoutError) {
  first_solver_reaction() = [](int call, i64, double*) {
    if (call == 2) set_cancellation_in_progress(true);
  };
  const std::string text = run();
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(vokfil.status, 0);
  EXPECT_EQ(word(mainrec::kSearchCancelled), 1);
  EXPECT_NE(text.find("\n Terminated by user\n"), std::string::npos) << text;
  EXPECT_EQ(count(text, " TIME ="), 1u) << text;
}

// The interface equilibrium fails in the first evaluations of the run's
// residual, which the equation scaling makes before the first solve; a
// failed ROVA-3 command leaves its code in vokdbg.failure_code.
struct ScalingFailure {
  const char* name;
  int failing;         // evaluations that fail, from the first
  bool command_failed; // the failure was a ROVA-3 command's
  bool rescued;        // the rescue's lines are written
  bool goes_on;        // the run reaches its end time
};

class ScalingFailureRun : public LadderRun, public ::testing::WithParamInterface<ScalingFailure> {};

TEST_P(ScalingFailureRun, NewStartValuesRescueTheScalingOnceAfterAFailedCommand) {
  const ScalingFailure c = GetParam();
  residual_calls() = 0;
  residual_failure() = [c](int call) {
    if (call > c.failing) return;
    st2err(1990, "DCALEQ", "ERROR CALCULATING EQUILIBRIUM");
    vokdbg.failure_code = c.command_failed ? 1990 : 0;
  };
  const std::string text = run();
  const std::size_t rescues = c.rescued ? 1u : 0u;
  EXPECT_EQ(count(text, " ERROR CALCULATINGEQUILIBRIUM\n"), rescues) << text;
  EXPECT_EQ(count(text, " TRYING TO GENERATE WORKING POTENTIALS/ACTIVITIES"), rescues) << text;
  EXPECT_EQ(count(text, " DISABLING AUTOMATIC  SWITCHING OF POTENTIALS/ACTIVITIES"), rescues);
  if (c.goes_on) {
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(vokfil.status, 0);
    EXPECT_EQ(count(text, " TIME ="), 3u) << text;
    EXPECT_NEAR(loadr(word(mainrec::kCurrentTimeStep) + tsrec::kTime, iw()), 3.0, 1e-12);
  } else {
    EXPECT_EQ(count(text, " *** ERROR  1892 IN DCNS01: ERROR IN DCSFBQ"), 1u) << text;
    EXPECT_EQ(vokfil.status, 9);
    EXPECT_EQ(count(text, " TIME ="), 0u) << text;
    EXPECT_EQ(real(mainrec::kFluxCorrection), 1.0);
    reserr();
  }
}

INSTANTIATE_TEST_SUITE_P(
    , ScalingFailureRun,
    ::testing::Values(ScalingFailure{"RescuedAndTheRunGoesOn", 1, true, true, true},
                      ScalingFailure{"RescuedScalingFailsAgain", 2, true, true, false},
                      ScalingFailure{"NoRescueWithoutAFailedCommand", 1, false, false, false}),
    [](const ::testing::TestParamInfo<ScalingFailure>& info) { return info.param.name; });

}  // namespace
}  // namespace vn::testing
