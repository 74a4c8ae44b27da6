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

constexpr double kSmallestMoles = 1e-3;

}  // namespace

LineLabel iso_new_sets(IsoRun& r) { return iso_restart(r, create_new_sets(r.s, r.w, r.g)); }

LineLabel iso_not_global(IsoRun& r) {
  // An exchange of sets counts like any other answer.
  if (const auto go = not_global_step(r.s, kMostNotGlobalAnswers, r.store, r.w, r.g)) return *go;
  return iso_restart(r, r.s.newphl.record());
}

// The watched phase stays when the line restarts without one.
LineLabel iso_restart(IsoRun& r, i64 f) { return restart_line(r.s, f, false, r.store, r.w, r.g); }

LineLabel iso_too_late(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  Ws w = r.w;
  const NearestLinePoint p = nearest_line_point(s, w);
  if (p.k <= 1 || p.k >= p.top || !p.nearer_than_a_neighbour()) return LineLabel::Rejected;
  // A phase that left the line (no new one) ends it.
  if (s.newph <= 0) return LineLabel::DeleteStart;
  if (s.lwatch != 0 && s.lwatch != s.newph) return LineLabel::Rejected;
  const double m = phase_moles(s.newph, w, r.g);
  if (error_pending()) return LineLabel::Return;
  // Fewer than 0.001 moles of atoms in absolute value reject the new phase.
  if (std::fabs(m) < kSmallestMoles) return LineLabel::Rejected;
  // A restart is noted when traced.
  return take_node_behind(s, "RESTARTING LINE WITH A NEW PHASE", r.store, w, r.g);
}

}  // namespace vn
