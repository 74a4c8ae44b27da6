#include "diffusion/console/simulation_run.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/classic/grid_point_limit.hpp"
#include "diffusion/classic/interpolation_setup.hpp"
#include "diffusion/console/cell_and_time_step_selection.hpp"
#include "diffusion/console/composition_entry.hpp"
#include "diffusion/data/data.hpp"
#include "diffusion/data/timestep_limits.hpp"
#include "diffusion/homogenization/homogenization_run.hpp"
#include "diffusion/homogenization/record_release.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "diffusion/interface/paraequilibrium.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kAutomatic = -1;
// Classic runs that may fail before the homogenization model takes over.
constexpr i64 kLastClassicPass = 3;
constexpr std::size_t kNameWidth = 24;

void say(std::string_view text) {
  logtofileandfirelogevent(output_unit(), std::string(text));
  unit_flush(output_unit());
}

// Whether the global function named `name` has a range.
bool function_set(char name, Ws iw) {
  for (const i64 f : chain<DiffusionRecord>(iw, iw[dws::kFunctions])) {
    std::string stored(1, ' ');
    loadc(1, iw.at(f + funcrec::kName), stored);
    if (stored[0] == name && iw[f + funcrec::kFirstRange] != 0) return true;
  }
  return false;
}

// What SIMULATE_REACTION is handed, and the settings it gives back on
// every way out.
struct Run {
  bool& switch_models;
  i64& no_questions;
  i64& cell;
  Ws iw, rova3, rez, scratch, large;
  i64 large_size;
  Ws small, console, diri;
  i64 main;

  MainView m() const { return MainView(iw, main); }
  i64 hom_root() const { return iw[dws::kHomogenization]; }
  RecordView<HomRootRecord> root() const { return RecordView<HomRootRecord>(iw, hom_root()); }
  double* work() const { return reinterpret_cast<double*>(large.data()); }
  i64 current_step() const { return m()[mainrec::kCurrentTimeStep]; }
  bool reached_end() const {
    const i64 lts = current_step();
    return lts > 0 && double(TimeStepView(iw, lts)[tsrec::kTime]) >= double(m()[mainrec::kEndTime]);
  }
  bool stopped() const { return m()[mainrec::kSearchCancelled] == 1; }
};

// The automatic settings of words 63, 75 and 85 restored when the command
// ends.
class KeptSettings {
 public:
  explicit KeptSettings(const MainView& m)
      : m_(m),
        implicity_(m[mainrec::kImplicity]),
        check_interface_(m[mainrec::kCheckInterface]),
        forced_start_(m[mainrec::kForcedStartValues]) {}
  ~KeptSettings() {
    m_[mainrec::kImplicity] = implicity_;
    m_[mainrec::kCheckInterface] = check_interface_;
    m_[mainrec::kForcedStartValues] = forced_start_;
  }
  KeptSettings(const KeptSettings&) = delete;
  KeptSettings& operator=(const KeptSettings&) = delete;
  double implicity() const { return implicity_; }
  bool interface_automatic() const { return check_interface_ == kAutomatic; }
  bool forced_start_automatic() const { return forced_start_ == kAutomatic; }

 private:
  MainView m_;
  double implicity_;
  i64 check_interface_;
  i64 forced_start_;
};

// The ENTER_COMPOSITIONS line that gives a spheroid phase the equilibrium
// composition; false when that failed (the error cleared, the line
// written).
bool enter_spheroid_composition(const Run& r, i64 cell_record, i64 definition, i64 lap) {
  const PhaseView ph(r.iw, lap);
  std::string phase(kNameWidth, ' ');
  gsphb(phase, ph[phrec::kPhase], r.rez);
  const std::string region(trim_blanks(RegionView(r.iw, definition).text(regrec::kName)));
  std::string line =
      concat({" ", region, " ", trim_blanks(phase), "#", std::to_string(ph[phrec::kSet]), " Y;!"});
  line = fixed_width(line, std::max<std::size_t>(line.size(), 256));
  i64 pos = 0;
  std::string answer(kNameWidth, ' ');
  std::string region_name(kNameWidth, ' ');
  std::string text(256, ' ');
  if (!error_pending()) {
    dentcs(line, pos, cell_record, r.current_step(), answer, region_name, text, r.iw, r.rez, r.rova3,
           r.scratch, r.console, r.large);
  }
  if (!error_pending()) return true;
  reserr();
  say("ERROR ENTERING SPHEROID PHASE COMPOSITION");
  return false;
}

// A region none of whose phases has mobility data: nothing diffuses there,
// which the run says once before it starts rather than leaving the
// profiles standing without a word.
void say_when_nothing_diffuses(const Run& r, i64 definition) {
  const RegionView region(r.iw, definition);
  bool any = false;
  for (const i64 lap : chain<DiffusionRecord>(r.iw, region[regrec::kFirstPhase])) {
    const i64 type = igpmod(PhaseView(r.iw, lap)[phrec::kPhase], r.rez);
    reserr();
    if (type >= 0 && type != mobtype::kNone) return;
    any = true;
  }
  if (!any) return;
  say(concat({"NO MOBILITY DATA FOR ANY PHASE OF REGION ", trim_blanks(region.text(regrec::kName)),
              ": NO ELEMENT DIFFUSES THERE"}));
}

// Step 3: the liquid and disordered-part tests of every phase of the
// current time step and the spheroid compositions; false when a spheroid
// composition could not be entered. `moving` notes a moving interface.
bool scan_time_step(const Run& r, const KeptSettings& kept, bool& moving) {
  const i64 lts = r.current_step();
  if (lts == 0 || TimeStepView(r.iw, lts)[tsrec::kFirstCell] == 0) return true;
  auto test_phase = [&](i64 lap) {
    const i64 phase = PhaseView(r.iw, lap)[phrec::kPhase];
    i64 rec = 0;
    ixind(phase, rezh::kPhaseTable, rec, r.rez);
    if (error_pending() || rec <= 0) {
      reserr();
      return;
    }
    if (kept.interface_automatic() && testb(phase_bit::kLiquid, r.rez.at(rec + phw::kBits))) {
      r.m()[mainrec::kCheckInterface] = 1;
    }
    i64 disordered = 0;
    check_for_disordered_contr(disordered, phase, r.rez);
    if (kept.forced_start_automatic() && disordered != 0) r.m()[mainrec::kForcedStartValues] = 1;
  };
  for (const i64 c : chain<DiffusionRecord>(r.iw, TimeStepView(r.iw, lts)[tsrec::kFirstCell])) {
    const i64 first = CellView(r.iw, c)[cellrec::kFirstLink];
    if (first == 0) break;
    for (const i64 link : chain<DiffusionRecord>(r.iw, first)) {
      const LinkView l(r.iw, link);
      if (l[linkrec::kInterfacePhases] != 0 || l[linkrec::kNext] != 0) moving = true;
      for (const i64 lap : chain<DiffusionRecord>(r.iw, l[linkrec::kInterfacePhases])) test_phase(lap);
      const i64 d = l[linkrec::kRegion];
      if (d <= 0) continue;
      say_when_nothing_diffuses(r, d);
      for (const i64 lap : chain<DiffusionRecord>(r.iw, RegionView(r.iw, d)[regrec::kFirstPhase])) {
        test_phase(lap);
        const PhaseView ph(r.iw, lap);
        if (ph[phrec::kType] == phrec::kSpheroid && ph[phrec::kSiteFractions] == 0 &&
            !enter_spheroid_composition(r, c, d, lap)) {
          return false;
        }
      }
    }
  }
  return true;
}

// The end time and the timesteps of the main record are positive
// numbers; otherwise error 1234 (routine "VOLKEN"). A workspace or a host
// may hand in what SET_SIMULATION_TIME refuses, and a step of 0 never
// advances the time; nor does one too small to change the end time.
bool timesteps_are_usable(const Run& r) {
  const auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
  const MainView m = r.m();
  if (positive(double(m[mainrec::kEndTime])) && positive(double(m[mainrec::kTimestep])) &&
      positive(double(m[mainrec::kMaxTimestep])) &&
      positive(double(m[mainrec::kSmallestTimestep]))) {
    const std::string fault =
        timestep_advance_fault(double(m[mainrec::kEndTime]), double(m[mainrec::kMaxTimestep]));
    if (fault.empty()) return true;
    st2err(1234, "VOLKEN", fault);
    return false;
  }
  st2err(1234, "VOLKEN", "END TIME AND TIMESTEPS MUST BE POSITIVE");
  return false;
}

// What no model can run on, refused before the first model runs: the
// switch between the models would otherwise take a refused classic run
// to the homogenization model. False with the error pending.
bool runnable(const Run& r) {
  if (!timesteps_are_usable(r)) return false;
  const i64 lts = r.current_step();
  return lts <= 0 || regions_are_runnable(lts, lts == r.iw[dws::kFirstTimeStep], r.iw);
}

// What the classic model cannot run on besides: a region of more grid
// points than its diffusion matrix takes. Refused before the run, also
// when the switch between the models is on, so that the run does not
// start on a grid it cannot step.
bool classic_runnable(const Run& r) {
  if (!runnable(r)) return false;
  const i64 lts = r.current_step();
  return lts <= 0 || grids_fit_the_classic_model(lts, "VOLKEN", false, r.iw);
}

// Step 6: what the homogenization model cannot do. Each restriction that
// applies forbids the switch between the models; with the homogenization
// model selected it also says why and selects the classic model.
void apply_model_restrictions(const Run& r) {
  bool homogenization = r.iw[dws::kModelSelection] == 1;
  auto restrict_to_classic = [&](std::string_view first, std::string_view second) {
    if (r.hom_root() > 0) r.root()[hroot::kSwitchModel] = 0;
    r.switch_models = false;
    if (!homogenization) return false;
    say(first);
    if (!second.empty()) say(second);
    r.iw[dws::kModelSelection] = 0;
    homogenization = false;
    return true;
  };
  if (r.m()[mainrec::kCoarsening] != 0 &&
      restrict_to_classic("COARSENING SIMULATION NOT IMPLEMENTED", "FOR HOMOGENIZATION MODEL")) {
    return;
  }
  const i64 lts = r.current_step();
  const i64 first_cell = lts > 0 ? TimeStepView(r.iw, lts)[tsrec::kFirstCell] : 0;
  if (first_cell == 0) return;
  if (CellView(r.iw, first_cell)[cellrec::kInterfaceProperties] != 0 &&
      restrict_to_classic("SURFACE TENSION NOT IMPLEMENTED", "FOR HOMOGENIZATION MODEL")) {
    return;
  }
  for (const i64 c : chain<DiffusionRecord>(r.iw, first_cell)) {
    for (const i64 link : chain<DiffusionRecord>(r.iw, CellView(r.iw, c)[cellrec::kFirstLink])) {
      const i64 d = LinkView(r.iw, link)[linkrec::kRegion];
      if (d <= 0) continue;
      RegionView(r.iw, d)[regrec::kAutomaticGrid] = 0;
      for (const i64 lap : chain<DiffusionRecord>(r.iw, RegionView(r.iw, d)[regrec::kFirstPhase])) {
        if (PhaseView(r.iw, lap)[phrec::kType] == phrec::kLamellar) {
          restrict_to_classic("HOMOGENIZATION MODEL NOT ALLOWED WITH PEARLITE MODEL", "");
          return;
        }
      }
    }
  }
}

// The para-equilibrium set-up of the current time step, when that model
// is on; false with the check's error pending.
bool paraequilibrium_ready(const Run& r) {
  if (r.iw[dws::kParaequilibrium] == 0) return true;
  i64 lts = r.current_step();
  const bool cells = is_true(dpechk(lts, r.iw));
  if (!cells || error_pending()) return cells;
  return paraequilibrium_interstitials(r.rez);
}

void run_classic(const Run& r) {
  release_interpolation_scheme(r.iw);
  // The composition vector in the small scratch workspace; the diffusion
  // step's work area in four fifths of the large one, the coordinates in
  // its last fifth.
  const i64 work = r.large_size - r.large_size / 5;
  double* w = r.work();
  double* b = w + work;
  double* a = reinterpret_cast<double*>(r.small.data());
  // The post-processor's workspace goes to the time loop for the on-line
  // output of each step, which reads its plot condition and axis.
  dmnsr(r.cell, r.iw, r.rova3, r.scratch, r.rez, r.diri, a, work, w, b);
}

// A homogenization run that was refused or failed ends as a failed
// classic run does: the run status says so and the run's error is left
// for the caller.
void run_homogenization(const Run& r) {
  reserr();
  r.m()[mainrec::kSearchCancelled] = 0;
  if (r.hom_root() > 0) {
    i64 status = 0;
    mrxrel_all(0, r.hom_root(), r.iw, r.rez, r.rova3, status);
  }
  vokfil.status = 0;
  i64 error = 0;
  mrxwsinit(r.iw, r.rova3, r.rez, r.scratch, r.work(), r.large_size, error, r.no_questions);
  if (error != 0 || error_pending()) vokfil.status = VokfilBlock::kRunFailed;
}

// The words of the diffusion workspace in use when a fallback to the
// homogenization model starts. A fallback that fails hands the classic
// model back the state it left, so that nothing the failed start
// converted, saved or stepped changes the amounts of the run.
class WorkspaceImage {
 public:
  explicit WorkspaceImage(Ws iw) : iw_(iw) {
    const i64 used = highest_used_word(iw);
    words_.assign(iw.at(1), iw.at(1) + used);
  }
  void restore() const {
    const i64 now = highest_used_word(iw_);
    const i64 kept = static_cast<i64>(words_.size());
    std::copy(words_.begin(), words_.end(), iw_.at(1));
    if (now > kept) std::fill(iw_.at(kept + 1), iw_.at(now + 1), i64{0});
  }

 private:
  Ws iw_;
  std::vector<i64> words_;
};

void homogenization_to_the_end(const Run& r) {
  if (r.hom_root() > 0) r.root()[hroot::kLimitSpan] = 0;
  say("STARTING SIMULATION USING HOMOGENIZATION MODEL");
  say(std::string(46, '-'));
  run_homogenization(r);
}

// The classic model, and after each failure a homogenization run over the
// span that dgtrst gives, until the end time; after the fourth classic
// run the homogenization model takes over for good. False when the
// para-equilibrium check refused the first run.
bool switching_runs(const Run& r) {
  for (i64 pass = 0;; ++pass) {
    set_cancellation_in_progress(false);
    r.m()[mainrec::kSearchCancelled] = 0;
    if (!paraequilibrium_ready(r)) return pass > 0;
    if (pass == 0 && !classic_runnable(r)) return false;
    if (pass > 0) {
      say("SWITCHING TO CLASSIC MODEL");
      if (r.m()[mainrec::kInterpolationAllowed] >= 0) {
        say("TURNING OFF INTERPOLATION SCHEME");
        r.m()[mainrec::kInterpolationAllowed] = -1;
      }
      say(std::string(26, '-'));
    }
    run_classic(r);
    if (r.stopped() || r.reached_end()) return true;
    if (pass == kLastClassicPass) {
      r.iw[dws::kModelSelection] = 1;
      homogenization_to_the_end(r);
      return true;
    }
    double span = 0.0;
    dgtrst(span, r.current_step(), r.work(), r.iw, r.rez, r.rova3);
    if (r.hom_root() > 0) {
      r.root()[hroot::kSpanLimit] = span;
      r.root()[hroot::kLimitSpan] = 1;
    }
    say("SWITCHING TO HOMOGENIZATION MODEL");
    say(concat({" FOR ", fmt_f(span, 12, 5), "s"}));
    say(std::string(33, '-'));
    const WorkspaceImage before(r.iw);
    run_homogenization(r);
    if (r.stopped() || r.reached_end()) return true;
    if (vokfil.status == VokfilBlock::kRunFailed) before.restore();
  }
}

}  // namespace

void check_for_disordered_contr(i64& result, i64 phase, Ws rez) {
  result = kFalse;
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, rez);
  if (error_pending() || rec <= 0) return;
  if (testb(phase_bit::kOrdered, rez.at(rec + phw::kBits))) result = kTrue;
}

void voksmr(bool& switch_models, i64& no_questions, i64& cell, Ws iw, Ws rova3, Ws rez, Ws scratch,
            Ws large, i64 large_size, Ws small, Ws console, Ws diri) {
  const i64 main = iw[dws::kMainRecord];
  if (main <= 0) {
    st2err(1234, "VOLKEN", "NO MAIN RECORD");
    return;
  }
  const Run r{switch_models, no_questions, cell, iw, rova3, rez, scratch, large, large_size,
              small, console, diri, main};
  const KeptSettings kept(r.m());
  if (kept.implicity() < 0.0 || kept.implicity() > 1.0) {
    const bool homogenization = iw[dws::kModelSelection] == 1;
    say(homogenization ? "DEGREE OF IMPLICITY SET TO EULER BACKWARD"
                       : "DEGREE OF IMPLICITY SET TO TRAPEZOIDAL RULE");
    r.m()[mainrec::kImplicity] = homogenization ? 1.0 : 0.5;
  }
  if (kept.interface_automatic()) r.m()[mainrec::kCheckInterface] = 0;
  if (kept.forced_start_automatic()) r.m()[mainrec::kForcedStartValues] = 0;

  bool moving = false;
  if (!scan_time_step(r, kept, moving)) return;
  if (kept.forced_start_automatic() && r.m()[mainrec::kForcedStartValues] == 1) {
    say("INFO: FORCED STARTING VALUES TURNED ON");
  }
  if (kept.interface_automatic() && r.m()[mainrec::kCheckInterface] == 1 && moving) {
    say("INFO: TIMESTEP IS CONTROLLED BY INTERFACE POSITION");
  }

  const bool temperature =
      function_set('T', iw) ||
      (function_set('Q', iw) && r.m()[mainrec::kInitialTemperature] > 0.0);
  if (!temperature) {
    st2err(1234, "VOLKEN", "TEMPERATURE NOT SET");
    return;
  }
  if (!function_set('P', iw)) {
    st2err(1234, "VOLKEN", "PRESSURE NOT SET");
    return;
  }

  apply_model_restrictions(r);
  if (iw[dws::kModelSelection] == 1) {
    if (iw[dws::kParaequilibrium] != 0 && !paraequilibrium_interstitials(r.rez)) return;
    if (!runnable(r)) return;
    homogenization_to_the_end(r);
  } else if (!switch_models) {
    set_cancellation_in_progress(false);
    r.m()[mainrec::kSearchCancelled] = 0;
    if (!paraequilibrium_ready(r) || !classic_runnable(r)) return;
    run_classic(r);
  } else if (!switching_runs(r)) {
    return;
  }
  no_questions = kFalse;
}

}  // namespace vn
