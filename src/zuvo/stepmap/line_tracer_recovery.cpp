/*
 * Decides how a line tracer goes on after a point fails the global test, a node turns up behind
 * the line, or a search over trial phases is under way. The routines change the shared
 * LineTracerState and mostly answer with a label or a flag, leaving the looping to the caller. The
 * new-phase list hands the record named by a test to the step that repairs the point. In a search,
 * a walk is chosen, stepped off the start point and given a trial phase at zero amount;
 * activities, distance and the node answer then judge it.
 */
#include "zuvo/stepmap/line_tracer_recovery.hpp"

#include <algorithm>
#include <array>
#include <cmath>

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
#include "zuvo/stepmap/line_tracer_services.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/new_phase_on_line.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"

namespace vn {

namespace {

constexpr i64 kLnacCode = 7;
constexpr double kHugePotential = 1e10;
constexpr double kSamePotential = 0.002;
// Sets of one phase closer than this are exchanged at a not-global answer.
constexpr double kCloseSets = 0.025;
// Not-global answers to the node of one trial phase.
constexpr i64 kMostSearchAnswers = 3;
// Walks of a search with a larger factor.
constexpr i64 kMostBoosts = 2;
// Attempts of a call in which a node found behind the line restarts it.
constexpr i64 kRestartsBeforeAccepting = 6;
// Largest change of the composition table at a trial point of a search,
// and its farthest distance along the step axis in steps.
constexpr double kLargestChange = 0.025;
constexpr double kFarthestSteps = 1.5;

// The phase watched by the tracer follows an exchange of two sets.
void follow_exchange(LineTracerState& s, i64 a, i64 b) {
  // The watch is a record index, so it must move with the exchanged set: with 120 watched,
  // exchanging 120 and 150 leaves 150 watched.
  if (s.lwatch == a) {
    s.lwatch = b;
  } else if (s.lwatch == b) {
    s.lwatch = a;
  }
}

// Dividing by the increments makes unlike axes comparable: with increments 10 and 0.02, points 10
// and 0.02 apart give 1 + 1 = 2. The result stays squared, which is enough for comparisons.
double scaled_distance(const std::array<double, 2>& p, const std::array<double, 2>& q,
                       const std::array<double, 2>& inc) {
  const double d1 = (p[0] - q[0]) / inc[0];
  const double d2 = (p[1] - q[1]) / inc[1];
  return d1 * d1 + d2 * d2;
}

}  // namespace

// The pending error is the result of the test, so sg2err must read it before reserr clears it.
// Clearing the list first keeps an earlier record from passing for this answer.
i64 line_global_test(LineTracerState& s, Ws w, Ws g) {
  s.newphl.clear();
  qmjbsv1(30, 0, s.newphl.words(), w, g);
  i64 code = 0;
  sg2err(code);
  reserr();
  return code;
}

i64 create_new_sets(LineTracerState& s, Ws w, Ws g) {
  s.newphl.clear();
  qmjbsv1(10, 0, s.newphl.words(), w, g);
  reserr();
  return s.newphl.record();
}

LineLabel restart_line(LineTracerState& s, i64 f, bool forget_watch, Ws store, Ws w, Ws g) {
  w[w[r3h::kCurrent] + eqw::kIterations] = 0;
  if (f <= 0) {
    if (forget_watch) s.lwatch = f;
    return LineLabel::NextStart;
  }
  s.lwatch = f;
  i64 counter = 0;
  i64 flag = 0;
  i64 add = 0;
  i64 remove = 0;
  qthisss(f, 1, counter, flag, add, remove, w, g);
  reserr();
  // The watched phase's fractions, in an array sized by the phase.
  i64 ndim = 0;
  i64 nsub = 0;
  i64 mdim = 0;
  qphdim(w[f + zpw::kPhase], ndim, nsub, mdim, g);
  // At least one element, so data() points to storage even when ndim is 0. If the fractions cannot
  // be read the array is emptied, which makes impose_watched leave the phase alone.
  s.newyy.assign(static_cast<std::size_t>(std::max<i64>(ndim, 1)), 0.0);
  i64 n = 0;
  if (!error_pending()) gsphgy(w[f + zpw::kPhase], w[f + zpw::kSet], n, s.newyy.data(), g);
  if (error_pending()) {
    reserr();
    s.newyy.clear();
  }
  qbsdw(0.0, store[storeh::kCurrentRegion], w, store);
  return LineLabel::Attempt;
}

std::optional<LineLabel> not_global_step(LineTracerState& s, i64 most_after_exchange, Ws store, Ws w, Ws g) {
  ++s.nnglob;
  i64 wrong = 0;
  qchklast(wrong, store, w, g);
  if (wrong > 0) return std::nullopt;
  // With a limit of 4, the first three answers repeat the step and the fourth rejects it.
  const auto again_while = [&](i64 most) { return s.nnglob < most ? LineLabel::StepLoop : LineLabel::Rejected; };
  const i64 named = s.newphl.record();
  i64 other = 0;
  double distance = 0.0;
  if (named > 0) qmjphdist(named, other, distance, w, g);
  reserr();
  // There is no second set to exchange with. This also catches named <= 0, where other is still 0,
  // so newphase below gets a positive record.
  if (other <= 0) return again_while(kMostNotGlobalAnswers);
  i64 res = 0;
  newphase(res, named, s.iax, s.idir, s.step, s.axval.data(), s.bxval.data(), s.cxval.data(), w, g);
  // A negative res carries a phase record as -res; the sets are exchanged only when both records
  // belong to the same phase.
  if (res < 0 && w[-res + zpw::kPhase] == w[named + zpw::kPhase]) {
    qmjswitch(-res, named, w, g);
    reserr();
    follow_exchange(s, -res, named);
    return again_while(most_after_exchange);
  }
  return res != 0 ? LineLabel::Rejected : again_while(kMostNotGlobalAnswers);
}

// Only the first two axes are compared, and at most the first kTracerLinePoints points.
NearestLinePoint nearest_line_point(const LineTracerState& s, Ws w) {
  const std::array<double, 2> inc = {loadr(qispax.record(1) + axw::kIncrement, w),
                                     loadr(qispax.record(2) + axw::kIncrement, w)};
  const std::array<double, 2> node = {s.axval[0], s.axval[1]};
  NearestLinePoint p;
  p.top = std::min<i64>(s.noeq, kTracerLinePoints);
  const auto point = [&](i64 n) { return s.eqv[static_cast<std::size_t>(n - 1)]; };
  for (i64 n = p.top; n >= 1; --n) {
    const double d = scaled_distance(point(n), node, inc);
    // The first pass must seed best, whose initial 0 would turn away nearly every distance.
    // Counting down with <= gives a tie to the lower number: equal distances at points 3 and 7
    // yield k = 3.
    if (n == p.top || d <= p.best) {
      p.best = d;
      p.k = n;
    }
  }
  // A missing neighbour leaves its gap at 0, and a squared distance is never below 0, so that side
  // cannot make nearer_than_a_neighbour true. A line of one point thus gives false.
  if (p.k >= 2) p.before = scaled_distance(point(p.k - 1), point(p.k), inc);
  if (p.k >= 1 && p.k < p.top) p.after = scaled_distance(point(p.k), point(p.k + 1), inc);
  return p;
}

LineLabel end_line_at_node_behind(LineTracerState& s, Ws store, Ws w, Ws g) {
  if (line_global_test(s, w, g) != 0) {
    map_log("Line could not be finished.");
    std::vector<FmtArg> items = {FmtArg("Skiping line at:")};
    for (i64 a = 1; a <= qispax.count; ++a) items.emplace_back(s.axval[static_cast<std::size_t>(a - 1)]);
    map_log(list_directed(items));
    unit_flush(output_unit());
    return LineLabel::DeleteStart;
  }
  if (s.noeq > 0) log_calculated("Calculated. ", s.noeq);
  i64 code = 0;
  qtipnode(0, s.newph, s.iax, s.line, s.idir, s.newphl.words(), code, store, w, g);
  // The error is looked at before the code, because a pending error ends the whole MAP while a
  // nonzero code costs only this start point. NOEQ is cleared only once the node is stored.
  if (error_pending()) return LineLabel::Finish;
  if (code != 0) return LineLabel::DeleteStart;
  s.noeq = 0;
  return LineLabel::NextStart;
}

LineLabel take_node_behind(LineTracerState& s, std::string_view restart_note, Ws store, Ws w, Ws g) {
  // The attempt count is checked first because end_line_at_node_behind makes its own global test
  // and answers a failure with DeleteStart instead of Rejected.
  if (s.attempts >= kRestartsBeforeAccepting) return end_line_at_node_behind(s, store, w, g);
  if (line_global_test(s, w, g) != 0) return LineLabel::Rejected;
  if (s.mdebug == 1 && !restart_note.empty()) output_line(restart_note);
  // NEWPH is a phase record here, so the watch is set to it either way.
  return restart_line(s, s.newph, false, store, w, g);
}

bool search_walk_step(LineTracerState& s, Ws w, Ws g) {
  // Copied before the step, since trial_point_near later measures the distance along the step axis
  // from BXVAL.
  s.bxval = s.axval;
  s.cxval = s.axval;
  for (i64 a = 1; a <= qispax.count; ++a) axis_direction(a, w) = a == s.iax ? s.idir : 0;
  i64 code = 0;
  qmbtipnav(code, s.step, s.noeq, s.iax, s.fact, s.idir, s.axval.data(), w, g);
  return code != tracer_code::kGiveUp;
}

bool hold_trial_phase(LineTracerState& s, i64 p, Ws w, Ws g) {
  s.newph = p;
  w[p + zpw::kStatus] = 3;
  storr(p + zpw::kAmount, w, 0.0);
  // Fixing the phase adds a condition, so the step axis is released in exchange. The direction
  // must be 0 before set_axes reads the axes.
  axis_direction(s.iax, w) = 0;
  set_axes(w, g);
  return !error_pending();
}

bool trial_point_near(LineTracerState& s, Ws w, Ws g) {
  double change = 0.0;
  qxch(change, s.x.data(), s.xsave.data(), s.nx, s.noeq, w, g);
  if (change > kLargestChange) return false;
  const std::size_t ax = static_cast<std::size_t>(s.iax - 1);
  const double d = (s.axval[ax] - s.bxval[ax]) * static_cast<double>(s.idir);
  // The limit is positive only when step has the sign of idir: step -10 with idir -1 gives 15, so
  // a move of 12 is near and one of 16 is not.
  return !(std::fabs(d) > kFarthestSteps * s.step * static_cast<double>(s.idir));
}

// The unhandled code is tested first so that its error is cleared and the search can go on with
// another phase; for the later codes a pending error means Finish. NewSets leaves any error as it
// is.
TrialAnswer trial_node_answer(LineTracerState& s, i64 code, i64& nsrch, Ws w, Ws g) {
  if (code == node_code::kUnhandled) {
    reserr();
    return TrialAnswer::Skip;
  }
  if (code == node_code::kNewSets) return TrialAnswer::NewSets;
  if (code != node_code::kNotGlobal) {
    if (error_pending()) return TrialAnswer::Finish;
    s.noeq = 0;
    return TrialAnswer::NextLine;
  }
  return search_answer_not_global(s, nsrch, w, g) ? TrialAnswer::Again : TrialAnswer::Skip;
}

double component_lnac(i64 k, Ws w, Ws g) {
  const i64 indices[4] = {k, 0, 0, 0};
  double v = 0.0;
  qvacal(0, kLnacCode, indices, v, w, g);
  return v;
}

void start_point_activities(std::vector<double>& reference, i64 n, i64 start_phase, Ws w, Ws g) {
  reference.assign(static_cast<std::size_t>(std::max<i64>(n, 1)), 0.0);
  if (start_phase > 0) w[start_phase + zpw::kStatus] = 3;
  for (i64 k = 1; k <= n; ++k) reference[static_cast<std::size_t>(k - 1)] = component_lnac(k, w, g);
  // The status is set to 0, not to a remembered value, so a start phase that had another status on
  // entry does not get it back.
  if (start_phase > 0) w[start_phase + zpw::kStatus] = 0;
  reserr();
}

// One component that moved is enough, but one huge value spoils the answer. The tolerance is
// relative: from -5.0 to -5.005 the change 0.005 is under 0.01001 and counts as unchanged. The
// strict comparison makes a value of exactly 0 count as moved.
bool activities_moved(const std::vector<double>& reference, i64 n, Ws w, Ws g) {
  bool huge = false;
  bool unchanged = true;
  for (i64 k = 1; k <= n; ++k) {
    const double v = component_lnac(k, w, g);
    huge = huge || std::fabs(v) >= kHugePotential;
    unchanged = unchanged && std::fabs(reference[static_cast<std::size_t>(k - 1)] - v) < std::fabs(kSamePotential * v);
  }
  reserr();
  return !huge && !unchanged;
}

bool search_answer_not_global(LineTracerState& s, i64& nsrch, Ws w, Ws g) {
  if (++nsrch > kMostSearchAnswers) return false;
  const i64 named = s.newphl.record();
  if (nsrch == 1 && named > 0) {
    i64 other = 0;
    double distance = 0.0;
    qmjphdist(named, other, distance, w, g);
    reserr();
    if (other > 0 && distance < kCloseSets) {
      qmjswitch(named, other, w, g);
      reserr();
      follow_exchange(s, named, other);
    }
  }
  // On the third answer a watch already in place is replaced only if the test interval can still
  // be tightened to 1; an interval below 2 gives the trial phase up.
  if (nsrch == kMostSearchAnswers) {
    if (s.lwatch != 0) {
      if (s.interval < 2) return false;
      s.interval = 1;
    }
    s.lwatch = named;
  }
  return true;
}

// Each factor serves four walks: two directions on one axis, then two on the next. With factors
// 0.001, 0.01 and 0.1 that makes twelve walks. The direction and axis are not put back after a
// switch or boost, so each walk continues from the previous one's setting.
bool next_search_walk(LineTracerState& s, SearchWalks& walks, bool axis_downward) {
  if (!walks.flipped) {
    walks.flipped = true;
    s.idir = -s.idir;
  } else if (!walks.switched) {
    walks.switched = true;
    walks.flipped = false;
    if (axis_downward) {
      s.iax = s.iax > 1 ? s.iax - 1 : qispax.count;
    } else {
      s.iax = s.iax < qispax.count ? s.iax + 1 : 1;
    }
  } else if (walks.boosts < kMostBoosts) {
    ++walks.boosts;
    s.fact = kFirstSearchFactor * std::pow(10.0, static_cast<double>(walks.boosts));
    walks.flipped = false;
    walks.switched = false;
  } else {
    return false;
  }
  return true;
}

}  // namespace vn
