// The timestep solve of one region with no interface unknowns: every step
// solved, reported and stored until the end time, the stored steps thinned,
// the runs it must refuse, and the timestep trial on the same region.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "common/unit_capture.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/classic/region_diffusion_step.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/classic/timestep_solve.hpp"
#include "diffusion/classic/timestep_trial.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/timestep_solve_double.hpp"

namespace vn::testing {
namespace {

class SolveRun : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    define_equilibria();
  }

  // Every trial takes the largest timestep.
  void fixed_steps(double dt, double end) {
    word(mainrec::kTimestepControl) = 1;
    set_real(mainrec::kMaxTimestep, dt);
    set_real(mainrec::kEndTime, end);
  }

  // One call of the solve from the current step, its output captured.
  std::string solve() {
    UnitCapture out(output_unit());
    std::string line(512, ' ');
    dcns01(x_.data(), iw(), p3(), ws2(), rez(), Ws(cmpw_.data()), a_.data(), status_, line,
           static_cast<i64>(w_.size()), w_.data(), b_.data(), first_call_);
    return out.text();
  }

  i64 current() const { return word(mainrec::kCurrentTimeStep); }

  // The numbers of the lines that start with label, in order.
  static std::vector<std::string> lines_with(const std::string& text, const std::string& label) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
      if (l.rfind(label, 0) == 0) out.push_back(l);
    }
    return out;
  }

  std::vector<double> x_ = std::vector<double>(kMaxInterfaceUnknowns, 0.0);
  i64 status_ = 0;
  i64 first_call_ = 0;
};

TEST_F(SolveRun, EveryStepIsReportedAndTheLastEndsAtTheEndTime) {
  // Ten steps of 100 s and a last one of 50 s.
  fixed_steps(100.0, 1050.0);
  const double start = integral(grid(lts_), profile(lts_));
  const std::string text = solve();
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(first_call_, 111);
  EXPECT_EQ(time_of(current()), 1050.0);

  const std::vector<std::string> steps = lines_with(text, " TIME =");
  ASSERT_EQ(steps.size(), 11u) << text;
  EXPECT_EQ(steps[0], " TIME =   1.0000000E+02 DT =   1.0000000E+02 SUM OF SQUARES =   0.0000000E+00");
  EXPECT_EQ(steps[10], " TIME =   1.0500000E+03 DT =   5.0000000E+01 SUM OF SQUARES =   0.0000000E+00");
  // Three 16-character fields after their labels.
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const std::string& l = steps[k];
    ASSERT_EQ(l.size(), 7u + 16u + 5u + 16u + 17u + 16u) << l;
    EXPECT_EQ(l.substr(23, 5), " DT =") << l;
    EXPECT_EQ(l.substr(44, 17), " SUM OF SQUARES =") << l;
    EXPECT_EQ(std::atof(l.substr(7, 16).c_str()), k < 10 ? 100.0 * static_cast<double>(k + 1) : 1050.0);
    EXPECT_EQ(std::atof(l.substr(28, 16).c_str()), k < 10 ? 100.0 : 50.0);
    EXPECT_EQ(std::atof(l.substr(61, 16).c_str()), 0.0);
  }
  // Every step but the last starts the next one and says what it cost.
  const std::vector<std::string> cpu = lines_with(text, " CPU time used in timestep");
  ASSERT_EQ(cpu.size(), 10u);
  for (const std::string& l : cpu) {
    const std::string count = l.substr(26, l.size() - 26 - 8);
    EXPECT_EQ(l.substr(l.size() - 8), " seconds") << l;
    EXPECT_NE(count.find_first_of("0123456789"), std::string::npos) << l;
    EXPECT_EQ(count.find_first_not_of(" 0123456789"), std::string::npos) << l;
  }
  // The stored profile of the last step keeps the amount of B.
  EXPECT_NEAR(integral(grid(current()), profile(current())), start, 1e-6 * start);
}

TEST_F(SolveRun, ThinningKeepsMultiplesOfTheIntervalAndTheLastSteps) {
  // 17 steps of 50 s. The step made at the start keeps the number of the
  // first; each later copy counts on, and the step numbered j ends at
  // 50 (j + 1) s. Thinning keeps the first step, numbers below 2,
  // multiples of 5 and the last three; the final save deletes every kept
  // step before the previous one and lists their times.
  fixed_steps(50.0, 850.0);
  word(mainrec::kSaveWorkspace) = 5;
  const std::string text = solve();
  ASSERT_EQ(fel1.code, 0) << message();
  std::vector<double> deleted;
  for (const std::string& l : lines_with(text, " DELETING TIME-RECORD FOR TIME")) {
    deleted.push_back(std::atof(l.substr(l.rfind("TIME") + 4).c_str()));
  }
  const std::vector<double> expected = {0.0, 50.0, 100.0, 300.0, 550.0, 700.0, 750.0};
  EXPECT_EQ(deleted, expected) << text;
}

TEST_F(SolveRun, CancelledRunEndsWithoutErrorAndWithoutAStep) {
  fixed_steps(100.0, 500.0);
  const std::string file = (folder_ / "interrupt").string();
  std::ofstream(file) << "stop\n";
  set_interrupt_file(file);
  const std::string text = solve();
  set_cancellation_in_progress(false);
  set_interrupt_file("");
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(word(mainrec::kSearchCancelled), 1);
  EXPECT_TRUE(lines_with(text, " TIME =").empty()) << text;
  EXPECT_EQ(time_of(current()), 0.0);
}

TEST_F(SolveRun, FailingDiffusionStepIsRetriedShorterThenGivesUp) {
  // A grid with two equal coordinates cannot be integrated: the 100 s step
  // is tried again at 5 s, then at the smallest step, and the run fails.
  fixed_steps(100.0, 500.0);
  set_real(mainrec::kSmallestTimestep, 1e-7);
  const i64 g = iw()[region_ + regrec::kGrid];
  storr(g + 51, iw(), loadr(g + 50, iw()));
  solve();
  EXPECT_EQ(status_, 9);
  EXPECT_EQ(fel1.code, 1892);
  EXPECT_EQ(message(), "ERROR IN F9");
  EXPECT_EQ(real(mainrec::kTimestep), 1e-7);
  EXPECT_NEAR(real(mainrec::kCarriedTimestep), 4e-7, 1e-20);
  reserr();
}

TEST_F(SolveRun, SecondRunInOneProcessGivesTheSameProfile) {
  fixed_steps(100.0, 500.0);
  solve();
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<double> first = profile(current());
  TearDown();
  SetUp();
  ASSERT_FALSE(HasFatalFailure());
  fixed_steps(100.0, 500.0);
  first_call_ = 0;
  solve();
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(profile(current()), first);
}

TEST_F(SolveRun, RunsThatDoNotFitTheDiffusionStepAreRefused) {
  fixed_steps(100.0, 500.0);
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"no sub-step", [&] { word(mainrec::kDeltaTimesteps) = 0; },
       "NUMBER OF SUB-STEPS OF THE DIFFUSION STEP BELOW 1"},
      {"21 independent elements",
       [&] {
         // Twenty more independent element records in the phase record.
         for (int k = 0; k < 20; ++k) {
           const i64 le = take(elrec::kWords);
           iw()[le + elrec::kRole] = 1;
           iw()[le + elrec::kNext] = iw()[lap_ + phrec::kElements];
           iw()[lap_ + phrec::kElements] = le;
         }
       },
       "MORE THAN 20 INDEPENDENT ELEMENTS IN A PHASE"},
  };
  for (const Case& k : cases) {
    TearDown();
    SetUp();
    ASSERT_FALSE(HasFatalFailure());
    fixed_steps(100.0, 500.0);
    k.spoil();
    status_ = 0;
    first_call_ = 0;
    const i64 before = current();
    solve();
    EXPECT_EQ(fel1.code, 1234) << k.what;
    EXPECT_EQ(routine(), "DCNS01") << k.what;
    EXPECT_EQ(message(), k.message) << k.what;
    EXPECT_EQ(status_, 9) << k.what;
    // The step copy is current, its predecessor untouched, as the time
    // loop expects of a failed step.
    EXPECT_EQ(word(mainrec::kPreviousTimeStep), before) << k.what;
    EXPECT_EQ(time_of(before), 0.0) << k.what;
    reserr();
  }
}

TEST_F(SolveRun, ChargedPhaseRunsOnAtMostItsCopiesGridPoints) {
  // A phase with charged constituents is integrated on copies that hold
  // 1000 grid points: on 1000 points the run reaches its end time and keeps
  // the amount of B, on 1001 it is refused and the user's step stays as it
  // was. The step profile is entered again on the finer grid.
  for (const i64 points : {i64{1000}, i64{1001}}) {
    TearDown();
    SetUp();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<double> x, y;
    for (i64 p = 0; p < points; ++p) {
      x.push_back(kRegionWidth * static_cast<double>(p) / static_cast<double>(points - 1));
      const double b = 2 * p + 1 < points ? 0.1 : 0.3;
      y.push_back(1.0 - b);
      y.push_back(b);
    }
    ASSERT_EQ(cfd_enter_grid(1, "ALPHA", points, x.data()), 0) << message();
    ASSERT_EQ(cfd_enter_compositions(1, "ALPHA", "ALPHA", "A", 2, points, y.data()), 0)
        << message();
    fixed_steps(100.0, 200.0);
    const std::vector<double> grid0 = grid(lts_);
    const std::vector<double> profile0 = profile(lts_);
    ASSERT_EQ(profile0.size(), static_cast<std::size_t>(points));
    status_ = 0;
    first_call_ = 0;
    charged_phases() = true;
    solve();
    charged_phases() = false;
    if (points == 1000) {
      EXPECT_EQ(fel1.code, 0) << message();
      EXPECT_EQ(status_, 0);
      EXPECT_EQ(time_of(current()), 200.0);
      const double start = integral(grid0, profile0);
      EXPECT_NEAR(integral(grid(current()), profile(current())), start, 1e-6 * start);
      EXPECT_NE(profile(current()), profile0) << "the step has diffused";
    } else {
      EXPECT_EQ(fel1.code, 1234);
      EXPECT_EQ(routine(), "DCNS01");
      EXPECT_EQ(message(), "TOO MANY GRID POINTS FOR A PHASE WITH CHARGED CONSTITUENTS");
      EXPECT_EQ(status_, 9);
      EXPECT_EQ(word(mainrec::kPreviousTimeStep), lts_);
      EXPECT_EQ(time_of(lts_), 0.0);
      EXPECT_EQ(grid(lts_), grid0);
      EXPECT_EQ(profile(lts_), profile0);
      reserr();
    }
  }
}

using TrialOnRegion = SolveRun;

TEST_F(TrialOnRegion, NewStepStaysWithinTheChangeFactorOfTheLastOne) {
  // The last step 1e-3 s and the change factor 2. A largest step of 4e-4
  // bounds the estimate and the stability bound (50 s at 1 um intervals)
  // alike; the step is still raised to 1e-3 / 2, and the next trial starts
  // from 4e-4 * 2. With the last step 1000 s, a 10 s trial (the first try
  // of 1 s raised towards the stability bound) of a flat profile changes
  // no value, so the estimate is the largest step, cut to 1000 * 2; the
  // next trial starts from 2000 * 2^2.
  {
    const i64 a = iw()[lap_ + phrec::kSiteFractions];
    for (i64 p = 1; p <= kRegionPoints; ++p) {
      storr(site_fraction_word(a, kRegionPoints, 1, p), iw(), 0.8);
      storr(site_fraction_word(a, kRegionPoints, 2, p), iw(), 0.2);
    }
  }
  struct Case {
    double last, largest, first_try, expected, next;
  };
  const Case cases[] = {{1e-3, 4e-4, 10.0, 5e-4, 8e-4}, {1000.0, 1e5, 1.0, 2000.0, 8000.0}};
  std::vector<double> grid_work(kRegionPoints);
  std::vector<double> flux(80);
  for (const Case& k : cases) {
    set_real(steprec::kAcceptedTimestep, k.last);
    set_real(mainrec::kMaxTimestepChange, 2.0);
    set_real(mainrec::kMaxTimestep, k.largest);
    set_real(mainrec::kCarriedTimestep, k.first_try);
    // The composition vector of the stored profiles, as the residual has it.
    dcaleq(lts_, 0.0, {}, iw(), p3(), ws2(), rez(), a_.data(), w_.data());
    ASSERT_EQ(fel1.code, 0) << message();
    const i64 n = word(mainrec::kGridUnknowns);
    ASSERT_EQ(n, kRegionPoints);
    const std::vector<double> stored(a_.begin(), a_.begin() + n);
    i64 flag = kTrue;
    dgetts(flag, iw(), a_.data(), grid_work.data(), flux.data(), rez(), static_cast<i64>(w_.size()),
           w_.data(), p3(), x_.data());
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(flag, kFalse);
    EXPECT_NEAR(real(mainrec::kTimestep), k.expected, 1e-12 * k.expected) << k.last;
    EXPECT_NEAR(real(mainrec::kCarriedTimestep), k.next, 1e-12 * k.next) << k.last;
    EXPECT_EQ(veltst.trial, 0);
    EXPECT_EQ(std::vector<double>(a_.begin(), a_.begin() + n), stored)
        << "the stored profiles are back in the composition vector";
  }
}

}  // namespace
}  // namespace vn::testing
