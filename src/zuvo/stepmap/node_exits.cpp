/*
 * Finds the start of each line leaving a node by trial: phase statuses are altered in the
 * workspace, the equilibrium is iterated, and a result that needs no phase added or removed is
 * queued with a direction. qbsnexd iterates the unaltered node first and notes its axis values,
 * from which direction_of_move later measures. The diagram kind then selects pairs_at_node or
 * release_one for a map, or the loop at the end of qbsnexd for a step. Trials share one workspace
 * and one pending error, so failed trials are cleared with reserr and the loops restore statuses
 * between trials.
 */
#include "zuvo/stepmap/node_exits.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/store_lines.hpp"

namespace vn {

namespace {

constexpr std::string_view kRoutine = "QBSNEXD";
constexpr i64 kStartList = 3;
constexpr double kReleasedAmount = 1e-5;

void log_line(std::string_view text) { logtofileandfirelogevent(output_unit(), std::string(text)); }

// Has to be called before reserr, because it reads the code of the error that is still pending.
i64 pending_code_or_zero() {
  i64 code = 0;
  sg2err(code);
  return code;
}

std::string name_of(Ws w, Ws g, i64 loc) {
  std::string name(30, ' ');
  qbphn1(w[loc + zpw::kPhase], w[loc + zpw::kSet], name, g);
  return std::string(trim_blanks(name));
}

// One iteration pass of the current equilibrium; false with the error set.
bool iterate(Ws w, Ws g, i64 eq, i64& add, i64& remove) {
  w[eq + eqw::kIterations] = 0;
  i64 counter = 1;
  i64 flag = 0;
  // A true result means only that no error is pending. Callers must also test add and remove,
  // where a positive value means the phase set would change and the trial is no start point.
  add = 0;
  remove = 0;
  qthiss(1, counter, flag, add, remove, w, g);
  return !error_pending();
}

// The values of the axis conditions.
std::array<double, axl::kMaxAxes> axis_values(Ws w, Ws g) {
  std::array<double, axl::kMaxAxes> v{};
  // Slots beyond the number of axes keep 0, and the count is capped so that the fixed array is not
  // overrun.
  for (i64 i = 1; i <= std::min<i64>(qispax.count, axl::kMaxAxes); ++i) {
    qcncal(v[static_cast<std::size_t>(i - 1)], w[qispax.record(i) + axw::kCondition], w, g);
  }
  return v;
}

// The sign of the largest move of an axis value from the node, measured in
// steps of the first axis.
i64 direction_of_move(const std::array<double, axl::kMaxAxes>& node, Ws w, Ws g) {
  const auto now = axis_values(w, g);
  // The absolute increment keeps a falling axis from reversing the sign, and 1 replaces a zero
  // increment as divisor. With increment 10, moves of -0.5 and 0.001 become -0.05 and 0.0001, so
  // the result is -1. If nothing moved it is 1.
  const double h = qaspax.increment(1) == 0.0 ? 1.0 : std::fabs(qaspax.increment(1));
  double largest = 0.0;
  i64 sign = 1;
  for (std::size_t i = 0; i < static_cast<std::size_t>(std::min<i64>(qispax.count, axl::kMaxAxes));
       ++i) {
    const double change = (now[i] - node[i]) / h;
    if (std::fabs(change) > largest) {
      largest = std::fabs(change);
      sign = change < 0.0 ? -1 : 1;
    }
  }
  return sign;
}

// Start point with the direction in the first axis record.
bool queue_start(i64 direction, Ws w, Ws g) {
  if (qispax.count > 0) w[qispax.record(1) + axw::kDirection] = direction;
  qsseql(kStartList, direction, w, g);
  return !error_pending();
}

// The line lacks the phase the console asked every line to hold.
bool lacks_required_phase(Ws w, i64 eq) {
  if (qbpp.present_phase <= 0) return false;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    // A positive status counts as present, so a phase held at zero (status 3) satisfies the
    // request while one with status 0 does not.
    if (w[loc + zpw::kPhase] == qbpp.present_phase && w[loc + zpw::kStatus] > 0) return false;
  }
  return true;
}

std::string required_phase_name(Ws w, Ws g, i64 eq) {
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kPhase] == qbpp.present_phase) return name_of(w, g, loc);
  }
  return "";
}

void set_phase(Ws w, i64 loc, i64 status, double amount) {
  w[loc + zpw::kStatus] = status;
  storr(loc + zpw::kAmount, w, amount);
}

// A map node with free potentials left: each pair of stable phases held at
// zero in turn, each then released alone.
void pairs_at_node(Ws store, Ws w, Ws g, i64 eq, const std::array<double, axl::kMaxAxes>& node) {
  std::vector<i64> stable;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    // Held phases are first made ordinary stable ones, so that each pair below holds its own two
    // records and no others.
    if (w[loc + zpw::kStatus] == 3) w[loc + zpw::kStatus] = 1;
    if (w[loc + zpw::kStatus] == 1) stable.push_back(loc);
  }
  // Each unordered pair is taken once: three stable phases give three pairs and at most six start
  // points.
  for (std::size_t a = 0; a < stable.size(); ++a) {
    for (std::size_t b = a + 1; b < stable.size(); ++b) {
      const i64 pa = stable[a];
      const i64 pb = stable[b];
      set_phase(w, pa, 3, 0.0);
      set_phase(w, pb, 3, 0.0);
      i64 add = 0;
      i64 remove = 0;
      i64 made = 0;
      if (!iterate(w, g, eq, add, remove) || add > 0 || remove > 0) {
        reserr();
      } else {
        qssave(output_unit(), 1, w, g, store);
        // An error from qssave is cleared here so that it does not make the two releases below
        // look failed.
        reserr();
        for (const i64 released : {pa, pb}) {
          set_phase(w, released, 1, kReleasedAmount);
          if (iterate(w, g, eq, add, remove) && add <= 0 && remove <= 0) {
            if (queue_start(direction_of_move(node, w, g), w, g)) ++made;
          }
          reserr();
          // Holding the phase again restores the pair, so the second release also starts with just
          // one phase freed.
          set_phase(w, released, 3, 0.0);
        }
      }
      if (made != 2) {
        output_line(concat({"Not 2 startpoints with fix ", name_of(w, g, pa)}));
      }
      set_phase(w, pa, 1, 0.0);
      set_phase(w, pb, 1, 0.0);
    }
  }
}

// A map node: the given phase released on both sides of the node.
void release_one(i64 phase, Ws w, Ws g, i64 eq) {
  const std::string name = name_of(w, g, phase);
  // The small positive amount takes the phase off zero. It keeps status 1 on return, so the node's
  // own statuses are not restored here.
  set_phase(w, phase, 1, kReleasedAmount);
  i64 add = 0;
  i64 remove = 0;
  if (!iterate(w, g, eq, add, remove)) {
    log_line(concat({"Error generate start points varying ", name, fmt_i(pending_code_or_zero(), 6)}));
    reserr();
    return;
  }
  if (add > 0 || remove > 0) {
    log_line(concat({"New phase becomes stable when varying ", name}));
    return;
  }
  if (lacks_required_phase(w, eq)) {
    log_line(concat({"Skipping line without ", required_phase_name(w, g, eq)}));
    return;
  }
  queue_start(1, w, g);
  queue_start(-1, w, g);
}

}  // namespace

void qbsnexd(i64& lphn, i64 lphx, Ws store, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  qaxnum(w, g);
  if (error_pending()) return;
  i64 add = 0;
  i64 remove = 0;
  if (!iterate(w, g, eq, add, remove) || add > 0 || remove > 0) {
    reserr();
    st2err(1901, kRoutine, "Error finding exit from node point");
    return;
  }
  const auto node = axis_values(w, g);
  if (error_pending()) return;
  if (qdtyp.kind != 0) {
    i64 fixed = 0;
    for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
      // The node's own phase is left out of the count, so one other held record is the accepted
      // case.
      if (loc == lphn || w[loc + zpw::kStatus] != 3) continue;
      ++fixed;
      if (fixed == 2) {
        st2err(99999, kRoutine, "Two fix phases, impossible");
        return;
      }
    }
    if (fixed == 0) {
      st2err(99999, kRoutine, "No fix phase, impossible");
      return;
    }
    iqfri(w);
    // For example, 2 free potentials with 1 potential condition and 2 phases in the set give -1,
    // which selects the pairwise search.
    if (qkod.free_potentials - qkod.potential_conditions - qkod.phases_in_set < 0) {
      pairs_at_node(store, w, g, eq, node);
      return;
    }
    if (lphx > 0 && lphn > 0) {
      st2err(1901, kRoutine, "Error finding exit from node point");
      return;
    }
    release_one(lphx > 0 ? lphx : lphn, w, g, eq);
    return;
  }
  // A step: off the node along the first axis, each phase held at zero
  // released in turn.
  if (lphn > 0 && qispax.count > 0) {
    double mass = 0.0;
    qpmass(0, -1, w[lphn + zpw::kPhase], w[lphn + zpw::kSet], mass, w, g);
    reserr();
    // The starting amount is the inverse of mass times axis count: a mass of 50 with two axes
    // gives 0.01. Without a positive mass the stored amount stays as it is.
    if (mass > 0.0) storr(lphn + zpw::kAmount, w, 1.0 / (mass * static_cast<double>(qispax.count)));
    const i64 la = qispax.record(1);
    // With a node at 1000 and an increment of 10, the first axis is set to 1000.0001.
    storr(la + axw::kValue, w, node[0] + 1e-5 * loadr(la + axw::kIncrement, w));
    qaxval(w, g);
    if (error_pending()) return;
  }
  std::vector<i64> held;
  for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] == 3) held.push_back(loc);
  }
  for (const i64 loc : held) {
    const std::string name = name_of(w, g, loc);
    // Status 0 takes the phase out of the stable set, so if it was the only record of the required
    // phase, the next test skips this line.
    w[loc + zpw::kStatus] = 0;
    if (lacks_required_phase(w, eq)) {
      log_line(concat({"Skipping line without ", required_phase_name(w, g, eq)}));
    } else if (!iterate(w, g, eq, add, remove)) {
      log_line(concat({"Error generating start point varying ", name, fmt_i(pending_code_or_zero(), 6)}));
      reserr();
    } else if (add > 0 || remove > 0) {
      log_line(concat({"New phase becomes stable when varying ", name}));
    } else {
      // The direction must be measured before the axis records are put back to the node values,
      // from which the queued line starts.
      const i64 direction = direction_of_move(node, w, g);
      for (i64 i = 1; i <= std::min<i64>(qispax.count, axl::kMaxAxes); ++i) {
        storr(qispax.record(i) + axw::kValue, w, node[static_cast<std::size_t>(i - 1)]);
      }
      queue_start(direction, w, g);
      reserr();
    }
    w[loc + zpw::kStatus] = 3;
  }
}

}  // namespace vn
