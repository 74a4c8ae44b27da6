// The paths of the tie-line tracer that repair a line rather than step it:
// the answers of the global test that the point is not the global
// equilibrium, the restart with a watched phase, a new phase found behind
// the line, and the search over all phases when a line cannot start.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/new_phase_on_line.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"
#include "zuvo/stepmap/tie_line_tracer_run.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"

namespace vn {

namespace {

constexpr i64 kStartList = 3;
constexpr i64 kRestartsBeforeAccepting = 6;
constexpr double kSmallestMoles = 1e-3;
constexpr double kLargestChange = 0.025;
constexpr double kSearchFactor = 0.001;
constexpr double kSearchAmount = 0.001;
constexpr double kHugePotential = 1e10;
constexpr double kSamePotential = 0.002;
constexpr i64 kLnacCode = 7;
constexpr i64 kMostSearchAnswers = 3;
constexpr i64 kMostBoosts = 2;
constexpr i64 kMostTrialRounds = 20;

i64 current(Ws w) { return w[r3h::kCurrent]; }

// The global test of the current equilibrium with NEWPHL word 1 cleared;
// the pending code (0 when it passed), the error cleared.
i64 global_test(TipRun& r) {
  r.s.newphl[0] = 0;
  qmjbsv1(30, 0, r.s.newphl.data(), r.w, r.g);
  i64 code = 0;
  sg2err(code);
  reserr();
  return code;
}

// LNAC of component k.
double lnac(i64 k, Ws w, Ws g) {
  const i64 indices[4] = {k, 0, 0, 0};
  double v = 0.0;
  qvacal(0, kLnacCode, indices, v, w, g);
  return v;
}

// The phase watched by the tracer follows an exchange of two sets.
void follow_exchange(TipRun& r, i64 a, i64 b) {
  if (r.s.lwatch == a) {
    r.s.lwatch = b;
  } else if (r.s.lwatch == b) {
    r.s.lwatch = a;
  }
}

double scaled_distance(const std::array<double, 2>& p, const std::array<double, 2>& q,
                       const std::array<double, 2>& inc) {
  const double d1 = (p[0] - q[0]) / inc[0];
  const double d2 = (p[1] - q[1]) / inc[1];
  return d1 * d1 + d2 * d2;
}

// Loads the start point of the attempt anew; false without one or with an
// error set.
bool reload_start(TipRun& r) {
  i64 number = 0;
  i64 position = 0;
  qstloa(kStartList, number, position, r.w, r.g);
  if (error_pending() || position == 0) return false;
  r.s.lstart = std::max<i64>(number, 0);
  qbsacs(r.s.lstart, r.w, r.g);
  return !error_pending();
}

// What one phase of the search came to.
enum class Trial { Skip, EndWalk, Go };

// The calculations of a trial phase: the confirmed calculation, and once
// more from the phase's default constitution when that failed or proposed
// a change; a proposed phase that duplicates a stable set is dropped and
// the calculation repeated.
bool trial_calculation(TipRun& r, i64 p) {
  for (i64 round = 0; round < kMostTrialRounds; ++round) {
    i64 add = 0;
    i64 remove = 0;
    bool ok = tracer_calculation(add, remove, r.w, r.g);
    if (!ok || add != 0 || remove != 0) {
      reserr();
      qgdyf(p, r.w, r.g);
      reserr();
      ok = tracer_calculation(add, remove, r.w, r.g);
    }
    if (ok && add == 0 && remove == 0) return true;
    if (ok && add > 0 && remove == 0) {
      i64 checked = add;
      qbscs(checked, r.w, r.g);
      if (!error_pending() && checked == 0) continue;
    }
    reserr();
    return false;
  }
  return false;
}

}  // namespace

TipLabel tip_new_sets(TipRun& r) {
  r.s.newphl[0] = 0;
  qmjbsv1(10, 0, r.s.newphl.data(), r.w, r.g);
  reserr();
  return tip_restart(r, r.s.newphl[0]);
}

TipLabel tip_not_global(TipRun& r) {
  TieLineTracerState& s = r.s;
  ++s.nnglob;
  i64 wrong = 0;
  qchklast(wrong, r.store, r.w, r.g);
  if (wrong > 0) return tip_restart(r, s.newphl[0]);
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
      follow_exchange(r, -res, named);
      return s.nnglob < 3 ? TipLabel::StepLoop : TipLabel::Rejected;
    }
    if (res != 0) return TipLabel::Rejected;
  }
  return s.nnglob < 4 ? TipLabel::StepLoop : TipLabel::Rejected;
}

TipLabel tip_restart(TipRun& r, i64 f) {
  TieLineTracerState& s = r.s;
  Ws w = r.w;
  w[current(w) + eqw::kIterations] = 0;
  s.lwatch = f;
  if (f <= 0) return TipLabel::NextStart;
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
  return TipLabel::AttemptAgain;
}

TipLabel tip_behind(TipRun& r) {
  TieLineTracerState& s = r.s;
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
  const double before = k >= 2 ? scaled_distance(point(k - 1), point(k), inc) : 0.0;
  const double after = k >= 1 && k < top ? scaled_distance(point(k), point(k + 1), inc) : 0.0;
  if (k < 2 || k >= s.noeq || !(best < before || best < after) ||
      (s.lwatch != 0 && s.lwatch != s.newph)) {
    return TipLabel::Rejected;
  }
  double m = 0.0;
  qpmass(0, -1, w[s.newph + zpw::kPhase], w[s.newph + zpw::kSet], m, w, r.g);
  if (error_pending()) return TipLabel::Return;
  if (m < kSmallestMoles) return TipLabel::Rejected;
  if (s.attempts < kRestartsBeforeAccepting) {
    return global_test(r) == 0 ? tip_restart(r, s.newph) : TipLabel::Rejected;
  }
  if (global_test(r) != 0) {
    map_log("Line could not be finished.");
    std::vector<FmtArg> items = {FmtArg("Skiping line at:")};
    for (i64 a = 1; a <= qispax.count; ++a)
      items.emplace_back(s.axval[static_cast<std::size_t>(a - 1)]);
    map_log(list_directed(items));
    unit_flush(output_unit());
    return TipLabel::DeleteStart;
  }
  if (s.noeq > 0) log_calculated("Calculated. ", s.noeq);
  i64 code = 0;
  qtipnode(0, s.newph, s.iax, s.line, s.idir, s.newphl.data(), code, r.store, w, r.g);
  if (error_pending()) return TipLabel::Finish;
  if (code != 0) return TipLabel::DeleteStart;
  s.noeq = 0;
  return TipLabel::NextStart;
}

TipLabel tip_phase_search(TipRun& r) {
  TieLineTracerState& s = r.s;
  Ws w = r.w;
  Ws g = r.g;
  if (!reload_start(r)) return error_pending() ? TipLabel::Finish : TipLabel::DeleteStart;
  const i64 components = nelnova(g);
  std::vector<double> chpot(static_cast<std::size_t>(std::max<i64>(components, 1)), 0.0);
  const i64 start_phase = s.lstart;
  if (start_phase > 0) w[start_phase + zpw::kStatus] = 3;
  for (i64 k = 1; k <= components; ++k) chpot[static_cast<std::size_t>(k - 1)] = lnac(k, w, g);
  if (start_phase > 0) w[start_phase + zpw::kStatus] = 0;
  reserr();
  s.fact = kSearchFactor;
  bool flipped = false;
  bool switched = false;
  i64 nboost = 0;
  i64 progress = 0;
  map_log("");
  unit_flush(output_unit());
  for (i64 walk = 0;; ++walk) {
    // Each walk starts from the marks of the start point: the phase tried
    // last in the walk before still carries the mark its trial gave it and
    // would be passed over in every later direction, axis and factor.
    if (walk > 0 && !reload_start(r)) return error_pending() ? TipLabel::Finish : TipLabel::DeleteStart;
    const i64 eq = current(w);
    for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
      if (kabort("QMBTIPMAP") == 1) return TipLabel::Finish;
      waitline(++progress);
      if (w[p + zpw::kStatus] != 0) continue;
      Trial trial = Trial::Go;
      if (!reload_start(r)) trial = Trial::EndWalk;
      if (trial == Trial::Go) {
        qmjrph(w);
        qsetamount(w, g);
        if (evaluate_axes(s.axval.data(), w, g)) {
          s.bxval = s.axval;
          s.cxval = s.axval;
          for (i64 a = 1; a <= qispax.count; ++a) axis_direction(a, w) = a == s.iax ? s.idir : 0;
          i64 code = 0;
          qmbtipnav(code, s.step, s.noeq, s.iax, s.fact, s.idir, s.axval.data(), w, g);
          if (code == tracer_code::kGiveUp) trial = Trial::EndWalk;
        }
        if (error_pending()) trial = Trial::EndWalk;
      }
      if (trial == Trial::EndWalk) {
        reserr();
        break;
      }
      w[p + zpw::kStatus] = 1;
      storr(p + zpw::kAmount, w, kSearchAmount);
      set_axes(w, g);
      iqfri(w);
      i64 dependent = 0;
      i64 inconsistent = 0;
      if (!error_pending()) qdepeq(dependent, inconsistent, 1, 1, w, g);
      if (error_pending() || dependent != 0) {
        reserr();
        continue;
      }
      i64 nsrch = 0;
      for (;;) {
        if (!trial_calculation(r, p)) {
          trial = Trial::Skip;
          break;
        }
        s.newph = p;
        w[p + zpw::kStatus] = 3;
        storr(p + zpw::kAmount, w, 0.0);
        axis_direction(s.iax, w) = 0;
        set_axes(w, g);
        if (error_pending()) return TipLabel::Return;
        i64 add = 0;
        i64 remove = 0;
        const bool ok = single_calculation(add, remove, w, g);
        if (!ok || add != 0 || remove != 0) {
          reserr();
          trial = Trial::Skip;
          break;
        }
        if (!evaluate_axes(s.axval.data(), w, g)) return TipLabel::Finish;
        set_axes(w, g);
        if (error_pending()) return TipLabel::Finish;
        // Potentials: huge ones, or none moved, say nothing new was found.
        bool huge = false;
        bool unchanged = true;
        for (i64 k = 1; k <= components; ++k) {
          const double v = lnac(k, w, g);
          huge = huge || std::fabs(v) >= kHugePotential;
          unchanged = unchanged &&
                      std::fabs(chpot[static_cast<std::size_t>(k - 1)] - v) < std::fabs(kSamePotential * v);
        }
        reserr();
        if (huge || unchanged) {
          trial = Trial::Skip;
          break;
        }
        qxcal(s.x.data(), s.nx, s.listph.data(), s.nph, s.noeq, w, g);
        if (error_pending()) return TipLabel::Finish;
        double change = 0.0;
        qxch(change, s.x.data(), s.xsave.data(), s.nx, s.noeq, w, g);
        const double moved = (s.axval[static_cast<std::size_t>(s.iax - 1)] -
                              s.bxval[static_cast<std::size_t>(s.iax - 1)]) *
                             static_cast<double>(s.idir);
        const double reach = 1.5 * static_cast<double>(s.idir) * s.step;
        if (change > kLargestChange || moved > reach || moved < -reach) {
          trial = Trial::Skip;
          break;
        }
        waitline(0);
        if (error_pending()) return TipLabel::Finish;
        if (s.noeq > 0) log_calculated("Calculated. ", s.noeq);
        s.newph = p;
        i64 code = 0;
        qtipnode(s.nodest, s.newph, s.iax, s.line, s.idir, s.newphl.data(), code, r.store, w, g);
        if (code == node_code::kUnhandled) {
          reserr();
          trial = Trial::Skip;
          break;
        }
        if (code == node_code::kNewSets) return tip_new_sets(r);
        if (code != node_code::kNotGlobal) {
          if (error_pending()) return TipLabel::Finish;
          s.noeq = 0;
          return TipLabel::NextStart;
        }
        if (++nsrch > kMostSearchAnswers) {
          trial = Trial::Skip;
          break;
        }
        const i64 named = s.newphl[0];
        if (nsrch == 1 && named > 0) {
          i64 other = 0;
          double distance = 0.0;
          qmjphdist(named, other, distance, w, g);
          reserr();
          if (other > 0 && distance < kLargestChange) {
            qmjswitch(named, other, w, g);
            reserr();
            follow_exchange(r, named, other);
          }
        }
        if (nsrch == kMostSearchAnswers) {
          if (s.lwatch != 0) {
            if (s.interval < 2) {
              trial = Trial::Skip;
              break;
            }
            s.interval = 1;
          }
          s.lwatch = named;
        }
      }
    }
    if (!flipped) {
      flipped = true;
      s.idir = -s.idir;
    } else if (!switched) {
      switched = true;
      flipped = false;
      s.iax = s.iax > 1 ? s.iax - 1 : qispax.count;
    } else if (nboost < kMostBoosts) {
      ++nboost;
      s.fact = kSearchFactor * std::pow(10.0, static_cast<double>(nboost));
      flipped = false;
      switched = false;
    } else {
      waitline(0);
      return TipLabel::DeleteStart;
    }
  }
}

}  // namespace vn
