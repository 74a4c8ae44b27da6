// The paths of the isopleth tracer that repair a line rather than step it:
// the global test's answers that new composition sets are needed or that
// the point is not the global equilibrium, the restart with a watched
// phase, and a node found behind the last point.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/isopleth_tracer_state.hpp"
#include "zuvo/stepmap/line_tracer_recovery.hpp"
#include "zuvo/stepmap/line_tracer_services.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/new_phase_on_line.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"

namespace vn {

namespace {

constexpr i64 kAttemptsPerCall = 6;
constexpr double kSmallestMoles = 1e-3;
constexpr i64 kMostNotGlobal = 4;

}  // namespace

LineLabel iso_new_sets(IsoRun& r) { return iso_restart(r, create_new_sets(r.s, r.w, r.g)); }

LineLabel iso_not_global(IsoRun& r) {
  switch (answer_not_global(r.s, r.store, r.w, r.g)) {
    case NotGlobalAnswer::Restart:
      return iso_restart(r, r.s.newphl[0]);
    case NotGlobalAnswer::Rejected:
      return LineLabel::Rejected;
    case NotGlobalAnswer::Exchanged:
    case NotGlobalAnswer::GoOn:
      break;
  }
  return r.s.nnglob < kMostNotGlobal ? LineLabel::StepLoop : LineLabel::Rejected;
}

// The watched phase stays when the line restarts without one.
LineLabel iso_restart(IsoRun& r, i64 f) { return restart_line(r.s, f, false, r.store, r.w, r.g); }

LineLabel iso_too_late(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  Ws w = r.w;
  const NearestLinePoint p = nearest_line_point(s, w);
  if (p.k <= 1 || p.k >= p.top) return LineLabel::Rejected;
  if (p.before <= p.best && p.after <= p.best) return LineLabel::Rejected;
  if (s.newph <= 0) return LineLabel::DeleteStart;
  if (s.lwatch != 0 && s.lwatch != s.newph) return LineLabel::Rejected;
  double m = 0.0;
  qpmass(0, -1, w[s.newph + zpw::kPhase], w[s.newph + zpw::kSet], m, w, r.g);
  if (error_pending()) return LineLabel::Return;
  if (std::fabs(m) < kSmallestMoles) return LineLabel::Rejected;
  if (s.attempts < kAttemptsPerCall) {
    if (line_global_test(s, w, r.g) != 0) return LineLabel::Rejected;
    if (s.mdebug == 1) output_line("RESTARTING LINE WITH A NEW PHASE");
    return iso_restart(r, s.newph);
  }
  return end_line_at_node_behind(s, r.store, w, r.g);
}

}  // namespace vn
