/*
 * Drives a simulation as a sequence of passes over the current time step. Each pass numbers the
 * region boundaries, sets up the equilibrium engine and the start potentials, and then hands
 * control to dcns01. The status word that comes back decides what follows: the run ends, or
 * regions are deleted or created and restart() prepares the changed cell structure for another
 * pass. The offset of the current time step is read again from the main record after the larger
 * calls, because the current step can change under them. The unknowns live in one static object,
 * so they outlast a pass and also a call of diter.
 */
#include "diffusion/classic/profile_debug_file.hpp"
#include "diffusion/classic/grid_point_removal.hpp"
#include "diffusion/classic/classic_time_loop.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "bridge/bridge.hpp"
#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/classic/outside_services.hpp"
#include "diffusion/classic/equation_scaling.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/phase_definition.hpp"
#include "diffusion/interface/interface_start_values.hpp"
#include "diffusion/classic/region_creation.hpp"
#include "diffusion/classic/region_deletion.hpp"
#include "diffusion/data/back_conversion_equilibria.hpp"
#include "diffusion/data/region_lookup.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/interface/saved_potentials.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/classic/timestep_solve.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/tp_functions.hpp"
#include "support/error_state.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"
#include "zuvo/console/phase_status_lines.hpp"

namespace vn {

namespace {

// Values of the status word handed back by dcns01. Status 0 ends the run, and a value not listed
// here goes straight to restart().
constexpr i64 kFailedStatus = 9;
constexpr i64 kVanishedStatus = 1;
constexpr i64 kAppearingStatus = 2;
// Codes for dsetst: 4 goes to all phases at an interface, 1 to the phase of the region beside it.
constexpr i64 kSuspendAll = 4;
constexpr i64 kFixed = 1;
constexpr std::size_t kCommandLine = 512;
// Each pass ends in a change of the cell structure or the end of the run;
// a run that keeps changing its structure this often is stuck.
constexpr i64 kMostPasses = 100'000;

// What the loop keeps between calls: the unknowns of the timestep solve
// and the solve's first-call flag.
struct LoopState {
  std::array<double, kMaxInterfaceUnknowns> x{};
  i64 first_call = 0;
  std::string line = std::string(kCommandLine, ' ');
};
// Made on first use and then shared: a second run in the same process starts with what the first
// one left.
LoopState& loop_state() {
  static LoopState state;
  return state;
}

class Loop {
 public:
  // The main-record offset is read once, here. word() and real() add to it unchecked, so run() has
  // to reject a value of 0 or less before using either.
  Loop(Ws iw, Ws p3, Ws ws2, Ws rez, Ws cmpw, double* a, i64& status, i64 lw, double* w, double* b)
      : iw_(iw),
        p3_(p3),
        ws2_(ws2),
        rez_(rez),
        cmpw_(cmpw),
        a_(a),
        status_(status),
        lw_(lw),
        w_(w),
        b_(b),
        m_(iw[dws::kMainRecord]) {}

  // The status is cleared before the first test, so an early return reports status 0 and tells of
  // the failure only through the error state.
  void run() {
    status_ = 0;
    if (m_ <= 0) {
      st2err(1243, "DITER", "NO TIMESTEP");
      return;
    }
    // With temperature source 1 a pass takes the temperature from the time step itself, so the
    // initial value has to stand there before the first pass. Later passes use whatever the step
    // holds by then.
    if (word(mainrec::kTemperatureSource) == 1 && current() > 0) {
      storr(current() + tsrec::kTemperature, iw_, real(mainrec::kInitialTemperature));
    }
    // Passes 1 to 100000 may run; a pass numbered 100001 is refused with error 1880.
    for (i64 pass = 1;; ++pass) {
      if (pass > kMostPasses) {
        st1err(1880, "DITER ", "TOO MANY CHANGES OF THE CELL STRUCTURE");
        return;
      }
      const Next next = one_pass();
      if (next != Next::restart) return;
    }
  }

 private:
  enum class Next { finished, restart };

  // Returned by reference, so the same call reads a main-record word or assigns to it.
  i64& word(i64 k) const { return iw_[m_ + k]; }
  double real(i64 k) const { return loadr(m_ + k, iw_); }
  void set_real(i64 k, double v) const { storr(m_ + k, iw_, v); }
  // Read anew at each call, since failed() rewrites this word and services may do so too; an
  // offset kept across such a call can belong to an older step.
  i64 current() const { return word(mainrec::kCurrentTimeStep); }

  bool rova3(std::string_view text) { return run_rova3_line(text, p3_, ws2_, rez_); }
  // Temperature and pressure of time t (or the step's temperature) into
  // the equilibrium engine.
  bool temperature_and_pressure(i64 lts, bool stored) {
    const double t = loadr(lts + tsrec::kTime, iw_);
    i64 ierr = 0;
    // With stored set, the temperature function is not asked at all. The pressure comes from its
    // function in both cases.
    const double temperature =
        stored ? loadr(lts + tsrec::kTemperature, iw_) : dctemp(t, 0.0, ierr, iw_);
    if (error_pending()) return false;
    const double pressure = dcpres(t, ierr, iw_);
    if (error_pending()) return false;
    // The order is fixed: temperature first, pressure second, as gettp also returns them.
    const double tp[2] = {temperature, pressure};
    puttp(tp, rez_);
    return !error_pending();
  }
  // A cancelled run ends without an error, even one the start values left.
  bool cancelled() {
    if (kabort("DITER") == 1 || is_cancellation_in_progress()) {
      word(mainrec::kSearchCancelled) = 1;
      reserr();
      return true;
    }
    return false;
  }
  // Clears the positive-Hessian bit and sets the global-off bit on each call. The argument only
  // adds the step-control bit: false leaves that bit as it is and does not clear it.
  void options(bool minimisation_off) {
    i64* o = p3_.at(r3h::kOptions);
    clrb(rova3_option::kPositiveHessian, o);
    setb(rova3_option::kGlobalOff, o);
    if (minimisation_off) setb(rova3_option::kStepControl, o);
  }
  // The region links of every cell numbered from the left, the count in
  // the cell record.
  void renumber(i64 lts) {
    // The count falls out of the numbering: a cell with three links gets 1, 2, 3 and last boundary
    // 3, a cell without links gets 0.
    for (const i64 c : chain<DiffusionRecord>(iw_, iw_[lts + tsrec::kFirstCell])) {
      i64 k = 0;
      for (const i64 l : chain<DiffusionRecord>(iw_, iw_[c + cellrec::kFirstLink]))
        iw_[l + linkrec::kBoundary] = ++k;
      iw_[c + cellrec::kLastBoundary] = k;
    }
  }

  // One full preparation and one solve. The order matters: boundary numbers come before the
  // interface definitions, temperature and pressure before the calculations that use them, and the
  // step-control option only just before the solve.
  Next one_pass() {
    LoopState& s = loop_state();
    // An error left by an earlier pass would otherwise end this one at the first error test.
    if (error_pending()) reserr();
    // The module is reinitiated only while the interpolation-scheme word is 0. A failure of the
    // command is forgiven.
    if (word(mainrec::kInterpolationSchemes) == 0 && !rova3("REINITIATE_MODULE; !")) reserr();
    options(false);
    i64 lts = current();
    if (lts <= 0) {
      st2err(1243, "DITER", "NO TIMESTEP");
      return Next::finished;
    }
    if (!rova3("SET-NUM ,,,N;!")) return Next::finished;
    if (word(mainrec::kInterpolationAllowed) >= 0) dinitips(iw_, p3_, rez_);
    if (!temperature_and_pressure(lts, false)) return Next::finished;
    i64 cells = 0;
    for (const i64 c : chain<DiffusionRecord>(iw_, iw_[lts + tsrec::kFirstCell])) {
      ++cells;
      iw_[c + cellrec::kLastBoundary] = 0;
      i64 k = 0;
      for (const i64 l : chain<DiffusionRecord>(iw_, iw_[c + cellrec::kFirstLink])) {
        // The link carries its number before defint is called for it. The local number only
        // receives an output that is not used further.
        iw_[l + linkrec::kBoundary] = ++k;
        i64 number = 0;
        defint(l, c, number, iw_, p3_, ws2_, rez_);
        if (error_pending()) return Next::finished;
      }
    }
    iw_[lts + tsrec::kCells] = cells;
    // The stored temperature replaces the function's value set above, so that the start enthalpy
    // belongs to the temperature the step really has.
    if (word(mainrec::kTemperatureSource) == 1) {
      if (!temperature_and_pressure(lts, true)) return Next::finished;
      double h = 0.0;
      dient(lts, h, a_, b_, iw_, p3_, ws2_, rez_);
      set_real(steprec::kStartEnthalpy, h);
    }
    dstrtv(iw_, p3_, ws2_, rez_);
    if (error_pending()) return Next::finished;
    dcdpsc(lts, iw_, rez_);
    dchpot(1, lts, s.line, 0, 0, 0, iw_, rez_, p3_, ws2_, static_cast<i64>(s.line.size()));
    if (cancelled()) return Next::finished;
    // The potentials get one second try after a failure. Cancellation is asked about before the
    // error state in both tries, because a cancelled run must end without an error.
    if (error_pending()) {
      reserr();
      dchpot(1, lts, s.line, 0, 0, 0, iw_, rez_, p3_, ws2_, static_cast<i64>(s.line.size()));
      if (cancelled()) return Next::finished;
    }
    lts = current();
    vok_tag_inactive(lts, iw_, p3_, rez_);
    dstrtv(iw_, p3_, ws2_, rez_);
    if (error_pending()) return Next::finished;
    if (!temperature_and_pressure(lts, false)) return Next::finished;
    dspini(iw_, rez_);
    if (word(mainrec::kQuiet) == 0) dchkms(a_, b_, iw_, p3_, rez_, ws2_);
    dsphgc(lts, iw_, p3_, rez_);
    if (error_pending()) return Next::finished;
    options(true);
    roptim2.mode = -2;
    lts = current();
    vok_tag_inactive(lts, iw_, p3_, rez_);

    dcns01(s.x.data(), iw_, p3_, ws2_, rez_, cmpw_, a_, status_, s.line, lw_, w_, b_, s.first_call);
    // From here on the status word alone tells the outcome. A leftover error would stop the
    // deletion, creation or restart below, which test the error state themselves.
    if (error_pending()) reserr();
    const i64 status = status_;
    lts = current();
    // Only create_scheduled_regions receives the whole record. A deletion gets just the name, so
    // restart() then skips the follow-up of a creation.
    RegionChange change;
    switch (status) {
      case 0:
        if (vokdbg.level >= 1) {
          dpatut(iw_, p3_, rez_, lts, 3);
          s.first_call = 0;
        }
        return Next::finished;
      case kFailedStatus:
        failed(lts);
        return Next::finished;
      case kVanishedStatus:
        delete_vanished_regions(lts, change.name, a_, b_, iw_, p3_, ws2_, rez_);
        break;
      case kAppearingStatus:
        // A time step without cells skips the creation and still goes to restart(); a creation
        // that answers false ends the run.
        if (iw_[lts + tsrec::kFirstCell] > 0 &&
            !create_scheduled_regions(lts, change, s.line, iw_, p3_, ws2_, rez_)) {
          return Next::finished;
        }
        break;
      default:
        break;
    }
    return restart(lts, status, change) ? Next::restart : Next::finished;
  }

  // A failed integration: the step that could not be completed goes,
  // unless it is the first, and its predecessor becomes current.
  void failed(i64 lts) {
    const i64 first = iw_[dws::kFirstTimeStep];
    if (lts > 0 && lts != first) {
      // The steps are linked forwards only, so the predecessor is searched from the first step.
      // With steps A, B, C and C failed, the search stops at B, C is deleted, B gets the link 0
      // and becomes current. A step that is not in the chain ends the search at 0 and nothing is
      // deleted.
      i64 previous = first;
      while (previous > 0 && TimeStepView(iw_, previous).next() != lts) {
        previous = TimeStepView(iw_, previous).next();
      }
      if (previous > 0) {
        delets(lts, iw_, rez_);
        TimeStepView(iw_, previous)[tsrec::kNext] = 0;
        word(mainrec::kCurrentTimeStep) = previous;
      }
    }
    st2err(1880, "DITER ", "FATAL INTEGRATION ERROR");
  }

  // Makes the changed cell structure ready for the next pass; false ends the run with the error
  // left set.
  bool restart(i64 lts, i64 status, RegionChange& change) {
    renumber(lts);
    dgrdup(lts, iw_, b_);
    if (error_pending()) return false;
    status_ = 0;
    // Integration starts again with a small step. With a smallest timestep of 1E-7 a vanished
    // region gives 1E-5, or the largest timestep if that is smaller; other changes give 1E-7
    // itself.
    double dt = real(mainrec::kSmallestTimestep);
    if (status == kVanishedStatus) dt = std::min(100.0 * dt, real(mainrec::kMaxTimestep));
    set_real(mainrec::kCarriedTimestep, dt);
    if (word(mainrec::kTemperatureUnknown) != 0) {
      // With the temperature as an unknown the previous timestep still counts: 1E-7 against a
      // previous timestep of 1 gives 0.1.
      set_real(mainrec::kTimestep, 0.1 * std::max(dt, real(mainrec::kTimestep)));
    } else {
      set_real(mainrec::kTimestep, dt);
    }
    set_real(steprec::kAcceptedTimestep, dt);
    for (const i64 c : chain<DiffusionRecord>(iw_, iw_[lts + tsrec::kFirstCell])) {
      const i64 number = iw_[c + cellrec::kNumber];
      for (const i64 l : chain<DiffusionRecord>(iw_, iw_[c + cellrec::kFirstLink])) {
        // Interface equilibria are numbered 1000 times the cell number plus the boundary number,
        // so boundary 3 of cell 2 is 2003. This is why renumber() has to come first.
        qseleq(1000 * number + iw_[l + linkrec::kBoundary], p3_);
        if (error_pending()) return false;
        if (!run_rova3_line(concat({rova3_command::kSetCondition, " *=NONE;!"}), p3_, ws2_, rez_))
          return false;
        // The call for all phases must come before the one for the region's own phase, whose
        // status it would otherwise overwrite.
        dsetst(-1, -1, kSuspendAll, p3_, ws2_, rez_);
        if (error_pending()) return false;
        if (const i64 region = iw_[l + linkrec::kRegion]; region > 0) {
          i64 set = 0;
          const i64 phase = iofmp(region, set, iw_);
          dsetst(phase, set, kFixed, p3_, ws2_, rez_);
          if (error_pending()) return false;
        }
      }
    }
    if (change.created &&
        !follow_up_creation(change, loop_state().line, a_, b_, iw_, p3_, ws2_, rez_)) {
      return false;
    }
    // The follow-up of a creation may have changed the current step, so its offset is fetched
    // again.
    lts = current();
    dremgp(lts, 1, b_, a_, iw_, rez_);
    for (const i64 c : chain<DiffusionRecord>(iw_, iw_[lts + tsrec::kFirstCell])) {
      for (const i64 l : chain<DiffusionRecord>(iw_, iw_[c + cellrec::kFirstLink])) {
        if (const i64 region = iw_[l + linkrec::kRegion]; region > 0) {
          // The mark is taken away last, so that it still stands while the follow-up and the
          // grid-point removal run.
          iw_[region + regrec::kMadeBySimulation] = 0;
        }
      }
    }
    return !error_pending();
  }

  Ws iw_, p3_, ws2_, rez_, cmpw_;
  double* a_;
  // Refers to the caller's own word, so each change made here or in the solve is visible outside
  // at once. The arrays and workspaces are borrowed too.
  i64& status_;
  i64 lw_;
  double* w_;
  double* b_;
  i64 m_;
};

}  // namespace

void diter(Ws iw, Ws p3, Ws ws2, Ws rez, Ws cmpw, double* a, i64& status, i64 lw, double* w,
           double* b) {
  // REZ does not change during the run: the grid points' repeated
  // back conversions are answered from their first calculation, and each
  // function is evaluated once per T and P for the whole run instead of
  // once per equilibrium pass of every conversion; the direct diffusion
  // matrix asks the element answers of a phase once.
  const ElementConversionMemoScope remembered;
  const TpValueMemory tp_values;
  // The three scopes need names: an unnamed object would be destroyed at the end of its own
  // statement, before run() starts.
  const DirectMatrixMemoScope element_answers;
  Loop(iw, p3, ws2, rez, cmpw, a, status, lw, w, b).run();
}

}  // namespace vn
