// The tie-line tracer as a policy of the line tracer: tie-lines in the
// plane of the axes, no phase may leave a line, the lines already stored
// are not traced again, and a line that runs past a pure element's
// transition or stalls ends at its last stored point.
#include "zuvo/stepmap/tie_line_tracer.hpp"

#include <cmath>
#include <optional>
#include <utility>

#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/line_tracer.hpp"
#include "zuvo/stepmap/line_tracer_services.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/start_constitution_repair.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"
#include "zuvo/stepmap/tie_line_tracer_state.hpp"
#include "zuvo/stepmap/traced_lines.hpp"

namespace vn {

namespace {

using line_tracer::axis_count;
using line_tracer::kStartList;

// Step factor below which a line that runs into a pure element's
// transition ends at its last stored point: the transition is then
// bracketed within this fraction of an axis increment.
constexpr double kFractionEndFactor = 1e-4;
// A point that moved less than this fraction of every axis increment from
// the last stored point is no progress: the line has stalled in front of a
// point it cannot pass and ends at its last stored point.
constexpr double kStalledStep = 1e-4;

// True when the current point lies within kStalledStep increments of the
// last stored point on every axis (a logarithmic axis measured by the ratio).
bool stalled(const TieLineTracerState& s, Ws w) {
  for (i64 k = 1; k <= axis_count(); ++k) {
    const i64 la = qispax.record(k);
    const double a = s.axval[static_cast<std::size_t>(k - 1)];
    const double b = s.bxval[static_cast<std::size_t>(k - 1)];
    const double inc = loadr(la + axw::kIncrement, w);
    double moved = std::fabs(a - b);
    double unit = std::fabs(inc);
    if (w[la + axw::kStepType] == axw::kLogarithmic) {
      if (a <= 0.0 || b <= 0.0 || inc <= 0.0) return false;
      moved = std::fabs(std::log(a / b));
      unit = std::fabs(std::log(inc));
    }
    if (moved > kStalledStep * unit) return false;
  }
  return true;
}

struct TieLinePolicy {
  using State = TieLineTracerState;
  using Run = TipRun;
  static State& state() { return tie_line_tracer_state(); }
  static constexpr const char* kAbortName = "QMBTIPMAP";
  static constexpr const char* kRoutine = "QMBTIP";
  // Each line counts its own slow steps.
  static constexpr bool kSlowCountPerLine = true;
  static constexpr bool kSlowCountClearedAtAbort = false;
  // Only an axis answer equal to the step axis keeps it.
  static constexpr bool kAxisCodeZeroKeepsAxis = false;
  // A switch at the first point calculates once before the retry.
  static constexpr bool kSwitchCalculatesFirst = true;
  // A start point that cannot be stored ends the MAP.
  static constexpr LineLabel kStartSaveFailed = LineLabel::Finish;

  static void start_map(Run& r) { start_traced_lines(r.s.traced, r.store); }
  static void set_amounts(Ws w, Ws g) { qsetamount(w, g); }

  // The lines stored so far go to the store file; a start point of the
  // start-point routines that lies inside a line already stored would only
  // trace that line again: it is dropped and the next one taken in this
  // call.
  static std::optional<LineLabel> before_line(Run& r) {
    const bool written = istfil.in_use >= 1;
    note_traced_lines(r.s.traced, r.store, r.w, written);
    if (written && !move_lines_to_store_file(r.store, r.w, r.g)) return LineLabel::Return;
    if (r.s.lstart == 0 && on_traced_line(r.s.traced, r.w)) {
      qstdel(kStartList, 0, r.w);
      r.s.attempts = 0;
      return LineLabel::Attempt;
    }
    return std::nullopt;
  }

  // With the tie-lines in the plane no phase can leave a line.
  static std::optional<LineLabel> phase_gone(Run& r) {
    if (r.s.mdebug == 1) output_line("IMPOSSIBLE A PHASE WANT TO DISSAPEAR WHEN TIE-LINES IN PLANE");
    return LineLabel::Failed;
  }

  // A failed composition table ends the line at a new phase and the MAP
  // at a point.
  static LineLabel table_error(bool at_new_phase) {
    if (!at_new_phase) return LineLabel::Finish;
    reserr();
    return LineLabel::DeleteStart;
  }

  static void axis_limit(i64& limax, Run& r) { qaxlim(limax, r.s.axes_in_phases, r.w, r.g); }
  static void limit_node(i64& limax, i64& code, Run& r) {
    qlnode(limax, r.s.nodest, r.s.idir, r.s.newphl.words(), code, r.store, r.w, r.g);
  }
  static bool at_node(const State& s) { return s.newph > 0; }
  static void locate_node(i64& code, Run& r) {
    qtipnode(r.s.nodest, r.s.newph, r.s.iax, r.s.line, r.s.idir, r.s.newphl.words(), code, r.store,
             r.w, r.g);
  }

  // A tie-line whose phases all sit at one end of a fraction axis has run
  // past the transition of the pure element there: such a point is no
  // equilibrium of the system and is never stored. The step is taken again
  // shorter until the transition is bracketed, and the line ends at its
  // last stored point, like a line that cannot go on: its start point is
  // deleted, no node is made and nothing is traced back from there.
  static std::optional<LineLabel> before_limits(Run& r) {
    TieLineTracerState& s = r.s;
    // The axis-box test's values serve this point alone.
    const AxisValuesInPhases found = std::exchange(s.axes_in_phases, AxisValuesInPhases{});
    if (s.noeq < 1 || s.newph != 0) return std::nullopt;
    const i64 end_axis = tie_line_at_fraction_end(found, r.w, r.g);
    if (error_pending()) return LineLabel::Finish;
    if (end_axis == 0) return std::nullopt;
    if (s.noeq < 2 || s.fact > kFractionEndFactor) return LineLabel::Rejected;
    log_calculated("Calculated.. ", s.noeq);
    s.noeq = 0;
    return LineLabel::DeleteStart;
  }

  static std::optional<LineLabel> before_global_test(Run& r) {
    if (r.s.noeq >= 2 && stalled(r.s, r.w)) return LineLabel::GiveUp;
    return std::nullopt;
  }
  static std::optional<LineLabel> before_store(Run&) { return std::nullopt; }

  // One calculation, and once more when qbscs turns the proposed phase
  // into 0 (a second set of a stable phase) after the first point.
  static bool calculate_moved(Run& r) {
    TieLineTracerState& s = r.s;
    bool ok = single_calculation(s.newph, s.igone, r.w, r.g);
    if (!ok || s.noeq == 1 || s.newph == 0) return ok;
    i64 checked = s.newph;
    qbscs(checked, r.w, r.g);
    if (checked == 0) ok = single_calculation(s.newph, s.igone, r.w, r.g);
    return ok;
  }

  static bool reload_map_start(Ws w, Ws g) { return reload_workspace_from_store_file(w, g); }

  static LineLabel new_sets(Run& r) { return tip_new_sets(r); }
  static LineLabel not_global(Run& r) { return tip_not_global(r); }
  static LineLabel behind(Run& r) { return tip_behind(r); }
  static LineLabel phase_search(Run& r) { return tip_phase_search(r); }
};

}  // namespace

TieLineTracerState& tie_line_tracer_state() {
  static TieLineTracerState state;
  return state;
}

void qmbtipmap(Ws mapkod, Ws store, Ws w, Ws g) { line_tracer::Tracer<TieLinePolicy>::call(mapkod, store, w, g); }

}  // namespace vn
