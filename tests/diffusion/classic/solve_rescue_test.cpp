// The judging and rescue ladder of the timestep solve, driven as the solve
// drives it: before every first-solver call the ladder is told, the call's
// outcome (its status word, the residuals, a pending error) is set by the
// test, and the verdict says whether the attempt is repeated. The second
// solver is a double whose residuals the test chooses; its calls are
// marked in the output so that the order of the rungs can be read there.
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/classic/solve_rescue.hpp"
#include "diffusion/classic/timestep_solve.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/second_solver_double.hpp"
#include "numerics/solver_status.hpp"
#include "numerics/powell_hybrid.hpp"

namespace vn::testing {
namespace {

constexpr double kAcc = 1e-6;
constexpr double kStartDt = 8.0;
constexpr double kSmallestDt = 0.01;

// What one first-solver call ends with.
struct Attempt {
  bool converged = false;
  double sum_of_squares = 1.0;
  i64 error = 0;  // an error the residual left pending
};

class Ladder : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    set_real(mainrec::kTimestep, kStartDt);
    set_real(mainrec::kSmallestTimestep, kSmallestDt);
    set_real(mainrec::kFluxCorrection, 1.0);
    word(mainrec::kVaryingSwitch) = 0;
    fcsave_ = 1.0;
    ladder_.emplace(SolveContext{x_.data(), neq_, nmb_, ncb_, nact_, iw(), p3(), ws2(), rez(),
                                 a_.data(), fres_.data(), flux_.data(), b_.data(),
                                 static_cast<i64>(w_.size()), w_.data(), work_.data(),
                                 static_cast<i64>(work_.size()), line_, status_, lfirst_,
                                 fcsave_});
    ladder_->start_call();
    // The second solver leaves a residual far from the tolerance and says
    // so in the output.
    second_solver_reaction() = [](i64 n, double*, double* fvec) {
      write_list(output_unit(), {" <second solver>"});
      for (i64 i = 0; i < n; ++i) fvec[i] = 1.0;
    };
  }
  void TearDown() override {
    second_solver_reaction() = nullptr;
    set_cancellation_in_progress(false);
    vokitr.state = 0;
    OneRegionRun::TearDown();
  }

  // One step's attempts until a verdict other than a repeat, or the script
  // runs out; the output of the step goes to out_.
  SolveVerdict step(const std::vector<Attempt>& script, bool new_step = true) {
    UnitCapture out(output_unit());
    if (new_step) ladder_->start_step();
    SolveVerdict verdict = SolveVerdict::kRepeat;
    for (const Attempt& a : script) {
      ladder_->before_solve();
      ns01b.status = a.converged ? kNs01Converged : kNs01TooManyCalls;
      fres_[0] = std::sqrt(a.sum_of_squares);
      if (a.error != 0) st2err(a.error, "F     ", "FAILED");
      verdict = ladder_->judge(kAcc);
      if (verdict != SolveVerdict::kRepeat) break;
    }
    out_ = out.text();
    return verdict;
  }

  // The lines of the output that are rungs of the ladder, in order.
  std::vector<std::string> rungs() const {
    std::vector<std::string> found;
    std::istringstream in(out_);
    for (std::string l; std::getline(in, l);) {
      // The marks of the second solver are list-directed records, with a
      // blank of their own in front.
      if (l.rfind("  <", 0) == 0) l.erase(0, 1);
      for (const char* label :
           {" RESCALING AND SWITCHING OFF FLUX CORRECTION", " RESCALING", " <second solver>",
            " TRYING A SMALLER TIMESTEP, DT=", " TRYING SMALLEST ACCEPTABLETIMESTEP, DT=",
            " SWITCHING ON FLUX CORRECTION", " ACCEPTING RESIDUAL", " MAX ERROR LEVEL EXCEEDED"}) {
        if (l.rfind(label, 0) == 0) {
          found.emplace_back(label);
          break;
        }
      }
    }
    return found;
  }

  std::vector<double> x_ = std::vector<double>(kMaxInterfaceUnknowns, 1.0);
  std::vector<double> fres_ = std::vector<double>(kMaxInterfaceUnknowns, 0.0);
  std::vector<double> flux_ = std::vector<double>(80, 0.0);
  std::vector<double> work_ = std::vector<double>(10'000, 0.0);
  std::string line_ = std::string(512, ' ');
  i64 neq_ = 1, nmb_ = 1, ncb_ = 0, nact_ = 0;
  i64 status_ = 0;
  bool lfirst_ = false;
  double fcsave_ = 0.0;
  std::optional<SolveLadder> ladder_;
  std::string out_;
};

const std::string kRescale = " RESCALING";
const std::string kSecond = " <second solver>";
const std::string kCorrectionOff = " RESCALING AND SWITCHING OFF FLUX CORRECTION";
const std::string kSmaller = " TRYING A SMALLER TIMESTEP, DT=";
const std::string kSmallest = " TRYING SMALLEST ACCEPTABLETIMESTEP, DT=";
const std::string kCorrectionOn = " SWITCHING ON FLUX CORRECTION";
const std::string kAccepting = " ACCEPTING RESIDUAL";
const std::string kMaxLevel = " MAX ERROR LEVEL EXCEEDED";

TEST_F(Ladder, RungsComeInOrderUntilTheErrorLevelIsExceeded) {
  // Every first-solver call fails far from the tolerance. After the second
  // solver fails, its own " RESCALING" comes before the ladder's next rung.
  EXPECT_EQ(step(std::vector<Attempt>(8)), SolveVerdict::kReturn);
  const std::vector<std::string> expected = {
      kRescale,                                       // first failure
      kSecond, kRescale, kRescale,                    // second solver, one more rescale
      kSecond, kRescale, kCorrectionOff,              // flux correction off
      kSecond, kRescale, kSmaller,                    // DT / 4
      kSecond, kRescale, kSmallest,                   // smallest acceptable DT
      kMaxLevel};
  EXPECT_EQ(rungs(), expected) << out_;
  EXPECT_EQ(status_, 9);
  EXPECT_EQ(real(mainrec::kTimestep), kSmallestDt);
  EXPECT_NE(out_.find(" PLEASE CHECK STARTING VALUES"), std::string::npos);
  EXPECT_EQ(real(mainrec::kFluxCorrection), 1.0) << "the failure restores the flux correction";
  EXPECT_EQ(word(mainrec::kTimestepFrozen), 1);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(Ladder, WithoutFluxCorrectionTheTimestepIsReducedAtOnce) {
  set_real(mainrec::kFluxCorrection, 0.0);
  fcsave_ = 0.0;
  step(std::vector<Attempt>(3));
  const std::vector<std::string> expected = {kRescale, kSecond, kRescale, kRescale,
                                             kSecond,  kRescale, kSmaller};
  EXPECT_EQ(rungs(), expected) << out_;
  EXPECT_EQ(real(mainrec::kTimestep), kStartDt / 4.0);
}

TEST_F(Ladder, SolveConvergedWithoutFluxCorrectionIsSolvedAgainWithIt) {
  const std::vector<Attempt> off(3);
  std::vector<Attempt> script = off;
  script.push_back({true});
  script.push_back({true});
  EXPECT_EQ(step(script), SolveVerdict::kAccept);
  std::vector<std::string> rung = rungs();
  ASSERT_GE(rung.size(), 2u);
  EXPECT_EQ(rung[rung.size() - 2], kCorrectionOff) << out_;
  EXPECT_EQ(rung.back(), kCorrectionOn) << out_;
  EXPECT_EQ(real(mainrec::kFluxCorrection), 1.0);

  // If the solve with it on fails, the ladder goes on with smaller steps.
  script.back() = Attempt{};
  step(script);
  rung = rungs();
  EXPECT_EQ(std::vector<std::string>(rung.end() - 4, rung.end()),
            (std::vector<std::string>{kCorrectionOn, kSecond, kRescale, kSmaller}))
      << out_;
}

TEST_F(Ladder, ResidualIsAcceptedOncePerCallUnlessOneWithinTheToleranceCameBetween) {
  const Attempt close{false, 5.0 * kAcc};
  const Attempt closer{false, 0.5 * kAcc};
  struct Case {
    std::vector<Attempt> script;
    bool accepted;
  };
  // Each step starts with the rescale of its first failure.
  const std::vector<Case> cases = {
      {{close, close}, true},
      {{close, close}, false},  // the second in this call
      {{close, closer}, true},  // within ACC: the count starts again
      {{close, close}, false},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const SolveVerdict verdict = step(cases[k].script);
    const bool accepted = out_.find(kAccepting) != std::string::npos;
    EXPECT_EQ(accepted, cases[k].accepted) << "step " << k << "\n" << out_;
    if (accepted) {
      EXPECT_EQ(verdict, SolveVerdict::kAccept);
    }
  }
  ladder_->start_call();
  step({close, close});
  EXPECT_NE(out_.find(kAccepting), std::string::npos) << "a new call accepts again";
}

TEST_F(Ladder, FluxFailureQuartersTheTimestepAfterEveryFirstSolverCall) {
  const Attempt flux{false, 1.0, 9876};
  EXPECT_EQ(step({flux, flux, flux}), SolveVerdict::kRepeat);
  const std::vector<std::string> expected = {kRescale, kSmaller, kSmaller};
  EXPECT_EQ(rungs(), expected) << out_;
  EXPECT_EQ(real(mainrec::kTimestep), kStartDt / 16.0);
  EXPECT_EQ(fel1.code, 0);
}

// The second solver's fluxes fail after each of the two smaller timesteps
// as well: the step ends with that failure, not with a later rung that
// tries to take workspace records under the error it left.
TEST_F(Ladder, FluxFailureInTheSecondSolverEndsTheStepWithItsOwnError) {
  second_solver_reaction() = [](i64 n, double*, double* fvec) {
    write_list(output_unit(), {" <second solver>"});
    for (i64 i = 0; i < n; ++i) fvec[i] = 1.0;
    st2err(9876, "F     ", "ERROR DETERMINING FLUXES");
  };
  EXPECT_EQ(step(std::vector<Attempt>(6)), SolveVerdict::kReturn);
  // The second solver's own smaller-timestep line has no blank after the
  // comma.
  const std::vector<std::string> expected = {kRescale, kSecond, kSecond, kSmallest, kSecond};
  EXPECT_EQ(rungs(), expected) << out_;
  EXPECT_NE(out_.find(" TRYING A SMALLER TIMESTEP,DT="), std::string::npos) << out_;
  EXPECT_EQ(real(mainrec::kTimestep), kSmallestDt);
  EXPECT_EQ(fel1.code, 9876);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "F");
  EXPECT_EQ(message(), "ERROR DETERMINING FLUXES");
  EXPECT_EQ(status_, 9);
  EXPECT_EQ(out_.find("DTAKE"), std::string::npos) << out_;
  EXPECT_EQ(real(mainrec::kFluxCorrection), 1.0);
  reserr();
}

TEST_F(Ladder, DuringTheEventIterationTheSolutionReachedIsAccepted) {
  vokitr.state = 1;
  EXPECT_EQ(step({{}, {}}), SolveVerdict::kAccept);
  EXPECT_EQ(rungs(), std::vector<std::string>{kRescale}) << out_;
}

TEST_F(Ladder, CancellationInTheSolverFinishesTheCall) {
  set_cancellation_in_progress(true);
  EXPECT_EQ(step({{false, 1.0, 1990}}), SolveVerdict::kFinish);
  EXPECT_NE(out_.find("\n Terminated by user\n"), std::string::npos) << out_;
  EXPECT_EQ(word(mainrec::kSearchCancelled), 1);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(Ladder, FailedCellBoundaryScalingEndsTheCallWhenNoNewStartValuesCanBeHad) {
  // The region's equilibria are not defined, so the new start values find
  // none. The flux correction was off for the step; the failure restores it.
  set_real(mainrec::kFluxCorrection, 0.0);
  st2err(1990, "DCALEQ", "ERROR CALCULATING EQUILIBRIUM");
  UnitCapture out(output_unit());
  EXPECT_EQ(ladder_->rescue_cell_boundary_scaling(), SolveVerdict::kReturn);
  const std::string text = out.text();
  const std::size_t error = text.find(" ERROR CALCULATING EQUILIBRIUM\n");
  const std::size_t trying = text.find(" TRYING TO GENERATE WORKING POTENTIALS/ACTIVITIES\n");
  const std::size_t saved = text.find(" WORKSPACE SAVED ON FILE");
  ASSERT_NE(saved, std::string::npos) << text;
  EXPECT_LT(error, trying) << text;
  EXPECT_LT(trying, saved) << text;
  EXPECT_EQ(status_, 9);
  EXPECT_EQ(real(mainrec::kFluxCorrection), 1.0);
  EXPECT_EQ(fel1.code, 1892);
  EXPECT_EQ(message(), "ERROR IN DCSFCF");
  reserr();
}

// Unknown records of one interface: the velocity and one potential of
// element `element` with stored value `value`.
class FailedSolve : public Ladder {
 protected:
  void interface_unknowns(i64 element, double value) {
    const Ws w = iw();
    velocity_ = take(unkrec::kWords);
    potential_ = take(unkrec::kWords);
    w[velocity_ + unkrec::kKind] = unkrec::kVelocity;
    w[velocity_ + unkrec::kVelocityIndex] = 1;
    storr(velocity_ + unkrec::kScale, w, 1e-9);
    w[velocity_ + unkrec::kCell] = 1;
    w[velocity_ + unkrec::kBoundary] = 2;
    w[velocity_ + unkrec::kNext] = potential_;
    w[potential_ + unkrec::kKind] = unkrec::kPotential;
    w[potential_ + unkrec::kIndex] = 2;
    w[potential_ + unkrec::kVelocityRecord] = velocity_;
    w[potential_ + unkrec::kElement] = element;
    storr(potential_ + unkrec::kValue, w, value);
    word(mainrec::kInterfaces) = velocity_;
    neq_ = 2;
  }
  i64 velocity_ = 0, potential_ = 0;
};

TEST_F(FailedSolve, WorkingElementsOfTheLastStepAreRestored) {
  interface_unknowns(2, -5000.0);
  rebuild_working_elements(iw());
  const i64 entry = iw()[workel::kHeaderWord];
  ASSERT_GT(entry, 0);
  EXPECT_EQ(iw()[entry + workel::kCell], 1);
  EXPECT_EQ(iw()[entry + workel::kBoundary], 2);
  EXPECT_EQ(iw()[entry + workel::kElement], 2);
  EXPECT_EQ(loadr(entry + workel::kValue, iw()), -5000.0);
  EXPECT_EQ(iw()[entry + 1], 0) << "one entry: the velocity record is not one";

  // The solve switched the varying element and then failed.
  iw()[potential_ + unkrec::kElement] = 1;
  storr(potential_ + unkrec::kValue, iw(), -7000.0);
  EXPECT_EQ(step({{false, 1.0, 1990}}), SolveVerdict::kRepeat);
  EXPECT_EQ(iw()[potential_ + unkrec::kElement], 2);
  EXPECT_EQ(loadr(potential_ + unkrec::kValue, iw()), -5000.0);
  EXPECT_EQ(word(mainrec::kVaryingSwitch), 2);
  EXPECT_NE(out_.find(" RESTORING WORKING POTENTIALS/ACTIVITIES, DISABLING AUTOMATIC\n"
                      " SWITCHING OF POTENTIALS/ACTIVITIES"),
            std::string::npos)
      << out_;

  // With the switching off there is no rescue left.
  EXPECT_EQ(step({{false, 1.0, 1990}}), SolveVerdict::kReturn);
  EXPECT_EQ(status_, 9);
  EXPECT_EQ(fel1.code, 1892);
  EXPECT_NE(fel2.message.find("ERROR IN DCALEQ & F8 & NS01A"), std::string::npos);
  EXPECT_EQ(real(mainrec::kFluxCorrection), 1.0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
