/*
 * Turns the end of a traced line into a stored node with start points for the lines that leave it.
 * The routines share one convention: a phase of status 3 is held at zero amount, which replaces
 * the condition of the stepped axis, so that axis gets direction 0 at the same time and set_axes
 * is called after such changes. qtipnps2 searches for that equilibrium, qipnode stores it and
 * derives its exits, and qlnode2 does the same job where an axis limit ends the line. Errors
 * travel through the global error state, so calls are followed by error_pending, and reserr marks
 * the places where a failed trial is allowed.
 */
#include "zuvo/stepmap/isopleth_nodes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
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
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/start_constitution_repair.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/stepmap/tie_line_nodes.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"

namespace vn {

namespace {

// The loop in qlnode2 also leaves after the fourth pass when an axis is still outside its limits,
// and the node is then made from the point reached.
constexpr i64 kLimitPasses = 4;
constexpr double kSmallestAtoms = 1e-6;
constexpr double kSmallestAmount = 1e-12;
constexpr double kLimitWidening = 1e-4;
// Rounds of the node search before it gives up (each round makes a phase
// dormant, reloads the point or repairs a constitution).
constexpr i64 kMostRounds = 200;

i64 axis_count() { return qispax.count; }
i64& status(i64 p, Ws w) { return w[p + zpw::kStatus]; }
bool same_phase(i64 r1, i64 r2, Ws w) { return w[r1 + zpw::kPhase] == w[r2 + zpw::kPhase]; }

// Writes status and amount only. The callers release the step axis and call set_axes themselves,
// since a phase fixed at zero and a fixed axis condition together would be one condition too many.
void hold_at_zero(i64 p, Ws w) {
  status(p, w) = 3;
  storr(p + zpw::kAmount, w, 0.0);
}

// The confirmed calculation of the isopleth routines; the composition sets
// optimised after every successful first iteration when asked.
bool calculate(bool optimise, i64& add, i64& remove, Ws w, Ws g) {
  w[w[r3h::kCurrent] + eqw::kIterations] = 0;
  return confirmed_calculation(optimise, true, add, remove, w, g);
}

// One calculation with 50 iterations left and header word 4 at 0.
bool short_calculation(i64& add, i64& remove, Ws w, Ws g) {
  // The saved word is put back before the error test, so a failed calculation leaves the header as
  // it was.
  const i64 saved = w[r3h::kDrivingForces];
  w[r3h::kDrivingForces] = 0;
  w[w[r3h::kCurrent] + eqw::kIterations] = w[r3h::kMaxIterations] - 50;
  i64 counter = 0;
  i64 flag = 1;
  add = 0;
  remove = 0;
  qthiss(1, counter, flag, add, remove, w, g);
  w[r3h::kDrivingForces] = saved;
  return !error_pending();
}

}  // namespace

void qsetamount2(Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    // Status 3 has to be tested first because it is also greater than 0; in the other order a
    // phase held at zero would be given 1e-12.
    if (status(r, w) == 3) {
      storr(r + zpw::kAmount, w, 0.0);
    } else if (status(r, w) > 0 && loadr(r + zpw::kAmount, w) < kSmallestAmount) {
      storr(r + zpw::kAmount, w, kSmallestAmount);
    } else {
      // Phases with enough amount, and those of status 0 or below, skip the qtrany call because
      // nothing in them has changed.
      continue;
    }
    qtrany(r, w, g);
    if (error_pending()) return;
  }
}

void qaxlim2(i64& limax, Ws w, Ws g) {
  limax = 0;
  for (i64 k = 1; k <= axis_count(); ++k) {
    const i64 la = qispax.record(k);
    const double a = loadr(la + axw::kMinimum, w);
    const double b = loadr(la + axw::kMaximum, w);
    // Three candidates cover either sign and values near zero. A limit of 1000 gives 999.9,
    // 999.9999 and 1000.1, so lo is 999.9; a limit of 0 gives -1e-4; a limit of -1000 gives
    // -1000.1 through the third term.
    const double lo = std::min({(1.0 - kLimitWidening) * a, a - kLimitWidening, (1.0 + kLimitWidening) * a});
    const double hi = std::max({(1.0 + kLimitWidening) * b, b + kLimitWidening, (1.0 - kLimitWidening) * b});
    double v = 0.0;
    qcncal(v, w[la + axw::kCondition], w, g);
    if (error_pending()) return;
    // No break here, so a later axis outside its limits replaces an earlier one. After an error
    // limax keeps what the axes before it gave.
    if (v < lo || v > hi) limax = k;
  }
}

void qdph(double& deriv, i64 code, i64 phaserec, i64 axis, Ws w, Ws g) {
  if (phaserec <= 0 || axis <= 0 || axis > axis_count()) return;
  const i64 condition = w[qispax.record(axis) + axw::kCondition];
  if (condition <= 0) return;
  const i64 indices[4] = {w[phaserec + zpw::kPhase], w[phaserec + zpw::kSet], 0, 0};
  // The result goes through a local so that deriv is untouched when qvdcal fails.
  double v = 0.0;
  qvdcal(0, condition, code, indices, v, w, g);
  if (!error_pending()) deriv = v;
}

// Runs as a small state machine: Check, Hold, Calculate, and Reload, which leads back to Check. A
// break inside Calculate that leaves `at` unchanged repeats the calculation with the current
// settings.
void qtipnps2(i64& igone, i64 lwatch, const double* newyy, i64 lstart, i64& code, i64 noeq, i64 idir,
              double step, i64 iax, double* a, const double* b, const double* c, Ws store, Ws w,
              Ws g) {
  std::array<i64, kIsoplethMostDormant> dormant{};
  i64 nd = 0;
  bool reloaded = false;
  bool woken = false;
  const auto mark_dormant = [&](i64 mark) {
    for (i64 k = 0; k < nd; ++k) status(dormant[static_cast<std::size_t>(k)], w) = mark;
  };
  // Acts on the present igone, which may be a replacement. It serves a failed calculation after a
  // reload and a store without a point to reload.
  const auto restore = [&]() {
    status(igone, w) = 1;
    axis_direction(iax, w) = idir;
    set_axes(w, g);
  };
  enum class Step { Check, Hold, Calculate, Reload };
  Step at = Step::Check;
  i64 reload_code = 0;
  code = tracer_code::kNothing;
  for (i64 round = 0; round < kMostRounds; ++round) {
    switch (at) {
      case Step::Check:
        // Near the beginning of a line the phase that started it may want to leave again, which is
        // no new node. Only the phase is compared, not the composition set, and the test is
        // repeated after each reload because igone may have changed.
        if (lstart >= 1 && noeq < 2 && same_phase(igone, lstart, w)) {
          code = tracer_code::kStartPhase;
          return;
        }
        at = Step::Hold;
        break;
      case Step::Hold:
        axis_direction(iax, w) = 0;
        hold_at_zero(igone, w);
        set_axes(w, g);
        at = Step::Calculate;
        break;
      case Step::Calculate: {
        i64 add = 0;
        i64 remove = 0;
        if (error_pending() || !calculate(true, add, remove, w, g)) {
          reserr();
          // The flag is set by any reload, also one made for a replacement phase, so a failure
          // gets a fresh start from the stored point only if none has been made before.
          if (reloaded) {
            code = tracer_code::kStartPhase;
            restore();
            return;
          }
          reload_code = tracer_code::kStartPhase;
          at = Step::Reload;
          break;
        }
        if (add > 0) {
          // When qbscs turns its copy into 0 the proposed phase is not accepted as new and the
          // calculation is repeated; otherwise another phase wants to be stable and the search
          // gives up.
          i64 checked = add;
          qbscs(checked, w, g);
          if (!error_pending() && checked == 0) break;
          reserr();
          code = tracer_code::kGiveUp;
          return;
        }
        if (remove == 0) {
          code = tracer_code::kNothing;
          i64 repaired = 0;
          qbrsph1(repaired, w[r3h::kCurrent], w, g);
          reserr();
          // A repaired constitution needs a new calculation before the node can be accepted. An
          // error of the check itself has been cleared and counts as no repair.
          if (repaired != 0) break;
          if (nd > 0 && !woken) {
            // The phases put aside may take part at the node: once more
            // with them entered.
            woken = true;
            mark_dormant(0);
            break;
          }
          if (!evaluate_axes(a, w, g)) return;
          set_axes(w, g);
          if (error_pending()) return;
          // Progress from the previous point, positive along idir; step carries the sign of idir.
          // With idir 1, step 10, previous point 1000 and earlier point 990, a node above 1015
          // gives up, one below 995 counts as behind, and 997 is accepted.
          const double u = (a[iax - 1] - b[iax - 1]) * static_cast<double>(idir);
          if (u > 1.5 * step * static_cast<double>(idir)) {
            code = tracer_code::kGiveUp;
          } else if (u < 0.5 * static_cast<double>(idir) * (c[iax - 1] - b[iax - 1])) {
            code = tracer_code::kBehind;
          }
          return;
        }
        if (remove != igone) {
          code = tracer_code::kGiveUp;
          return;
        }
        i64 replacement = 0;
        qmpwldf(replacement, w, g);
        reserr();
        if (replacement < 1) {
          // A code of 700 set by the reload after a failed calculation is kept here; only a code
          // of 0 becomes 500.
          if (code == tracer_code::kNothing) code = tracer_code::kGiveUp;
          return;
        }
        // Tested before the write below, as the array has room for kIsoplethMostDormant records.
        if (nd >= kIsoplethMostDormant) {
          code = tracer_code::kGiveUp;
          return;
        }
        // The held phase itself wants to leave, so it is put aside, the phase found by qmpwldf
        // takes its role, and the search starts again from the last stored point.
        dormant[static_cast<std::size_t>(nd++)] = igone;
        status(igone, w) = -2;
        igone = replacement;
        reload_code = tracer_code::kNothing;
        at = Step::Reload;
        break;
      }
      case Step::Reload: {
        reloaded = true;
        const i64 last = last_region_point(store);
        if (last <= 0) {
          code = tracer_code::kGiveUp;
          restore();
          return;
        }
        code = reload_code;
        qsload(last, store, w, g);
        if (error_pending()) return;
        for (i64 k = 1; k <= axis_count(); ++k) axis_direction(k, w) = k == iax ? idir : 0;
        if (!evaluate_axes(a, w, g)) return;
        // The watched phase gets the constitution newyy again after the load, so the next
        // calculation starts from it and not from the stored one.
        if (lwatch > 0 && newyy != nullptr) {
          i64 set = w[lwatch + zpw::kSet];
          gspyf(w[lwatch + zpw::kPhase], set, newyy, g);
          if (!error_pending()) qtrany(lwatch, w, g);
          if (error_pending()) return;
        }
        // Marked again after qsload, so that the statuses of the loaded point cannot bring back
        // phases already put aside.
        mark_dormant(-2);
        at = Step::Check;
        break;
      }
    }
  }
  // Reached only when the rounds are used up; unlike the other ways of giving up, this one also
  // sets an error.
  code = tracer_code::kGiveUp;
  st2err(1677, "QTIPN2", "NODE POINT SEARCH DID NOT END");
}

// The order matters: the change is undone to store the last point of the old line, then the point
// is tested as a new node and against the global minimum, and only then are the node and its exits
// stored.
void qipnode(i64 nodest, i64 newph, i64 igone, i64 iax, i64& line, i64& ieq, i64 idir, i64* newphl,
             i64& code, Ws store, Ws w, Ws g) {
  code = 0;
  ieq = w[r3h::kCurrent];
  const i64 out = output_unit();
  const i64 changing = newph > 0 ? newph : igone;
  // Takes back the change that made the node: the new phase entered, the
  // leaving one stable.
  const auto take_back = [&]() {
    if (newph > 0) {
      status(newph, w) = 0;
    } else if (igone > 0) {
      status(igone, w) = 1;
    }
  };
  // Used on failures, so the pending error has to outlast the set_axes call made here.
  const auto restore = [&]() {
    keeping_pending_error([&]() {
      axis_direction(iax, w) = idir;
      take_back();
      set_axes(w, g);
    });
  };
  if (newph > 0) {
    const double m = phase_moles(newph, w, g);
    if (error_pending()) return;
    // Leaves before any status is changed, so there is nothing to restore.
    if (std::fabs(m) < kSmallestAtoms) {
      code = node_code::kUnhandled;
      return;
    }
  }
  take_back();
  if (!store_point_before_node(nodest, iax, idir, store, w, g)) return;
  i64 stable = 0;
  i64 zero = 0;
  if (!node_phase_pair(changing, stable, zero, w)) {
    restore();
    return;
  }
  std::array<double, kNodeValueRoom + 1> p{};
  i64 count = 0;
  i64 node = 0;
  if (!node_is_new(p, count, node, nodest, true, 0, w, g)) return;
  if (global_minimisation_allowed(w)) {
    hold_at_zero(changing, w);
    axis_direction(iax, w) = 0;
    set_axes(w, g);
    if (error_pending()) {
      restore();
      return;
    }
    code = node_global_test("UNHANDLED ERROR IN QipNODE", newphl, w, g);
    if (code != 0) {
      restore();
      return;
    }
    if (map_trace_on()) unit_write_line(out, "Global Test: PASSED");
  }
  // Before the node the new phase was absent, the leaving one stable.
  if (!store_node_and_line_back(p, count, node, nodest, iax, idir, changing, newph > 0 ? 0 : 1, w, g)) return;
  // Needed here as well, because the same steps above run only when global minimisation is
  // allowed.
  hold_at_zero(changing, w);
  axis_direction(iax, w) = 0;
  set_axes(w, g);
  if (!error_pending()) qbsave(out, line, w, g, store);
  if (error_pending()) {
    restore();
    return;
  }
  // Raised only after a successful save, so a failed one does not use up a line code.
  ++line;

  iqfri(w);
  const bool invariant = iqphfix(&qkod.fixed_phases, w, g) == qkod.phases_in_set;
  if (invariant) {
    // Both phases are made stable so that the set collected below holds every phase of the
    // invariant.
    status(changing, w) = 1;
    status(zero, w) = 1;
    std::vector<i64> set;
    for (const i64 r : chain(w, w[iqpreq(w) + eqw::kPhases])) {
      if (status(r, w) == 1) set.push_back(r);
    }
    // Tries each ordered pair of phases at zero with the rest stable. Four phases give 12 ordered
    // pairs, and as a pair is saved only for q < s, at most 6 saved lines, while both orders are
    // tried for exits. Every pass puts its phases back to status 1.
    for (std::size_t iq = 0; iq < set.size(); ++iq) {
      const i64 q = set[iq];
      status(q, w) = 3;
      for (std::size_t is = 0; is < set.size(); ++is) {
        const i64 s = set[is];
        if (s == q || status(s, w) != 1) continue;
        status(s, w) = 3;
        qsetamount2(w, g);
        set_axes(w, g);
        i64 add = 0;
        i64 remove = 0;
        const bool ok = !error_pending() && short_calculation(add, remove, w, g) && add == 0 && remove == 0;
        // A pair that cannot be calculated is passed over and does not end the node.
        reserr();
        if (ok) {
          if (q < s) {
            qbsave(out, -1, w, g, store);
            if (error_pending()) {
              restore();
              return;
            }
          }
          // This pair, the old zero phase at zero without the new phase, is the line the tracer
          // came along, so it gets no start point.
          if (!(s == zero && q == newph)) {
            // The line on which q leaves the invariant, the others at zero.
            status(q, w) = -2;
            // With q no longer held at zero one condition is free, so the axis takes its place
            // again for the trial.
            axis_direction(iax, w) = idir;
            set_axes(w, g);
            bool exit_ok = !error_pending() && short_calculation(add, remove, w, g);
            if (exit_ok && add > 0 && remove == 0) {
              i64 checked = add;
              qbscs(checked, w, g);
              if (!error_pending() && checked == 0) exit_ok = short_calculation(add, remove, w, g);
            }
            exit_ok = exit_ok && add == 0 && remove == 0;
            reserr();
            if (exit_ok) {
              // Dormant served for the trial only; the start point is stored with q entered.
              status(q, w) = 0;
              qbsseql(kStartPointList, q, node, w, g);
              if (error_pending()) {
                restore();
                return;
              }
            }
            status(q, w) = 3;
            axis_direction(iax, w) = 0;
            set_axes(w, g);
            reserr();
          }
        }
        status(s, w) = 1;
      }
      status(q, w) = 1;
    }
    status(changing, w) = 3;
    status(zero, w) = 3;
    return;
  }

  qbsave(out, -1, w, g, store);
  if (error_pending()) {
    restore();
    return;
  }
  axis_direction(iax, w) = idir;
  set_axes(w, g);
  if (error_pending()) return;
  if ((newph > 0) == (igone > 0)) return;
  // The three lines that leave an ordinary node: the old zero phase stable
  // or absent with the changing phase at zero, and the old zero phase at
  // zero with the changing phase on the other side of its boundary.
  const i64 other_side = newph > 0 ? 1 : 0;
  // Each row holds the status of the old zero phase, the status of the changing phase, and the
  // record handed to qbsseql. For a new phase the last row is {3, 1, changing}: it has become
  // stable while the old one stays at zero.
  const std::array<std::array<i64, 3>, 3> exits = {{{1, 3, zero}, {0, 3, zero}, {3, other_side, changing}}};
  for (const auto& e : exits) {
    status(zero, w) = e[0];
    status(changing, w) = e[1];
    // Amounts must follow the new statuses before the start point is stored: a phase that goes
    // from 3 to 1 has amount 0 and is raised to 1e-12.
    qsetamount2(w, g);
    if (!error_pending()) qbsseql(kStartPointList, e[2], node, w, g);
    if (error_pending()) return;
  }
}

void qlnode2(i64& limax, i64 nodest, i64 idir, i64* newphl, i64& code, Ws store, Ws w, Ws g) {
  code = 0;
  const i64 n = axis_count();
  // Read before the loop, since limax may move to another axis and the directions are cleared
  // later.
  const i64 reverse = stepped_axis(limax, w);
  bool retried = false;
  for (i64 pass = 1; pass <= kLimitPasses; ++pass) {
    if (limax < 1 || limax > n) return;
    if (!limit_point_calculated(limax, retried, store, w, g)) return;
    limax = 0;
    i64 further = 0;
    qaxlim2(further, w, g);
    if (error_pending()) return;
    if (further == 0 || pass > 3) break;
    // Meeting one limit can push another axis past its own, so the next pass calculates at that
    // limit instead.
    limax = further;
  }
  limax = 0;

  i64 node = 0;
  if (!new_limit_node(nodest, true, "UNHANDLED ERROR IN QLNODE2", "Global Test: PASSED", newphl, code, node, store,
                      w, g)) {
    return;
  }
  for (i64 k = 1; k <= n; ++k) axis_direction(k, w) = 0;
  // The exit runs along the axis stepped on arrival, in the opposite direction; with idir 1 it
  // starts with -1.
  if (reverse >= 1 && reverse <= n) axis_direction(reverse, w) = -idir;
  double unused[8] = {};
  if (!evaluate_axes(unused, w, g)) return;
  set_axes(w, g);
  if (!error_pending()) qbsseql(kStartPointList, kAxisLimitExit, node, w, g);
}

void qipdex(i64& node, Ws w, Ws g) { delete_node_start_point(node, true, w, g); }

}  // namespace vn
