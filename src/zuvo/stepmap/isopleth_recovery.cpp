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
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/new_phase_on_line.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"
#include "zuvo/stepmap/tie_line_tracer_run.hpp"

namespace vn {

namespace {

constexpr i64 kAttemptsPerCall = 6;
constexpr double kSmallestMoles = 1e-3;
constexpr i64 kMostNotGlobal = 4;

// The global test of the current equilibrium with NEWPHL word 1 cleared;
// the pending code (0 when it passed), the error cleared.
i64 global_test(IsoRun& r) {
  r.s.newphl[0] = 0;
  qmjbsv1(30, 0, r.s.newphl.data(), r.w, r.g);
  i64 code = 0;
  sg2err(code);
  reserr();
  return code;
}

double scaled_distance(const std::array<double, 2>& p, const std::array<double, 2>& q,
                       const std::array<double, 2>& inc) {
  const double d1 = (p[0] - q[0]) / inc[0];
  const double d2 = (p[1] - q[1]) / inc[1];
  return d1 * d1 + d2 * d2;
}

}  // namespace

IsoLabel iso_new_sets(IsoRun& r) {
  r.s.newphl[0] = 0;
  qmjbsv1(10, 0, r.s.newphl.data(), r.w, r.g);
  reserr();
  return iso_restart(r, r.s.newphl[0]);
}

IsoLabel iso_not_global(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  ++s.nnglob;
  i64 wrong = 0;
  qchklast(wrong, r.store, r.w, r.g);
  if (wrong > 0) return iso_restart(r, s.newphl[0]);
  const i64 named = s.newphl[0];
  i64 other = 0;
  double distance = 0.0;
  if (named > 0) qmjphdist(named, other, distance, r.w, r.g);
  reserr();
  if (other > 0) {
    i64 res = 0;
    newphase(res, named, s.iax, s.idir, s.step, s.axval.data(), s.bxval.data(), s.cxval.data(), r.w,
             r.g);
    if (res < 0 && r.w[-res + zpw::kPhase] == r.w[named + zpw::kPhase]) {
      qmjswitch(-res, named, r.w, r.g);
      reserr();
      if (s.lwatch == -res) {
        s.lwatch = named;
      } else if (s.lwatch == named) {
        s.lwatch = -res;
      }
    } else if (res != 0) {
      return IsoLabel::Reduce;
    }
  }
  return s.nnglob < kMostNotGlobal ? IsoLabel::StepLoop : IsoLabel::Reduce;
}

IsoLabel iso_restart(IsoRun& r, i64 f) {
  IsoplethTracerState& s = r.s;
  Ws w = r.w;
  w[w[r3h::kCurrent] + eqw::kIterations] = 0;
  if (f < 1) return IsoLabel::NextLine;
  s.lwatch = f;
  i64 counter = 0;
  i64 flag = 0;
  i64 add = 0;
  i64 remove = 0;
  qthisss(f, 1, counter, flag, add, remove, w, r.g);
  reserr();
  // The watched phase's fractions, in an array sized by the phase.
  i64 ndim = 0;
  i64 nsub = 0;
  i64 mdim = 0;
  qphdim(w[f + zpw::kPhase], ndim, nsub, mdim, r.g);
  s.newyy.assign(static_cast<std::size_t>(std::max<i64>(ndim, 1)), 0.0);
  i64 n = 0;
  if (!error_pending()) gsphgy(w[f + zpw::kPhase], w[f + zpw::kSet], n, s.newyy.data(), r.g);
  if (error_pending()) {
    reserr();
    s.newyy.clear();
  }
  qbsdw(0.0, r.store[storeh::kCurrentRegion], w, r.store);
  return IsoLabel::Attempt;
}

IsoLabel iso_too_late(IsoRun& r) {
  IsoplethTracerState& s = r.s;
  Ws w = r.w;
  const std::array<double, 2> inc = {loadr(qispax.record(1) + axw::kIncrement, w),
                                     loadr(qispax.record(2) + axw::kIncrement, w)};
  const std::array<double, 2> node = {s.axval[0], s.axval[1]};
  const i64 top = std::min<i64>(s.noeq, kTracerLinePoints);
  const auto point = [&](i64 n) { return s.eqv[static_cast<std::size_t>(n - 1)]; };
  i64 k = 0;
  double best = 0.0;
  for (i64 n = top; n >= 1; --n) {
    const double d = scaled_distance(point(n), node, inc);
    if (n == top || d <= best) {
      best = d;
      k = n;
    }
  }
  if (k <= 1 || k >= top) return IsoLabel::Reduce;
  const double before = scaled_distance(point(k - 1), point(k), inc);
  const double after = scaled_distance(point(k), point(k + 1), inc);
  if (before <= best && after <= best) return IsoLabel::Reduce;
  if (s.newph <= 0) return IsoLabel::DeleteExit;
  if (s.lwatch != 0 && s.lwatch != s.newph) return IsoLabel::Reduce;
  double m = 0.0;
  qpmass(0, -1, w[s.newph + zpw::kPhase], w[s.newph + zpw::kSet], m, w, r.g);
  if (error_pending()) return IsoLabel::Return;
  if (std::fabs(m) < kSmallestMoles) return IsoLabel::Reduce;
  if (s.ntry < kAttemptsPerCall) {
    if (global_test(r) != 0) return IsoLabel::Reduce;
    if (s.mdebug == 1) output_line("RESTARTING LINE WITH A NEW PHASE");
    return iso_restart(r, s.newph);
  }
  if (global_test(r) != 0) {
    map_log("Line could not be finished.");
    std::vector<FmtArg> items = {FmtArg("Skiping line at:")};
    for (i64 a = 1; a <= qispax.count; ++a)
      items.emplace_back(s.axval[static_cast<std::size_t>(a - 1)]);
    map_log(list_directed(items));
    unit_flush(output_unit());
    return IsoLabel::DeleteExit;
  }
  if (s.noeq > 0) log_calculated("Calculated. ", s.noeq);
  i64 code = 0;
  qtipnode(0, s.newph, s.iax, s.line, s.idir, s.newphl.data(), code, r.store, w, r.g);
  if (error_pending()) return IsoLabel::Finish;
  if (code != 0) return IsoLabel::DeleteExit;
  s.noeq = 0;
  return IsoLabel::NextLine;
}

}  // namespace vn
