/*
 * Turns the end of a traced line into a node and queues start points from which other lines can
 * leave it. Both ways of ending a line first settle the equilibrium at the node, run the global
 * test, and only then write start points with qbsseql. They work on the current equilibrium in w,
 * changing phase statuses, amounts and axis directions in place, so the order of steps matters.
 * After a change of directions set_axes must run before the equilibrium is used or stored.
 */
#include "zuvo/stepmap/tie_line_nodes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/store_lines.hpp"

namespace vn {

namespace {

constexpr i64 kLimitTries = 3;
constexpr double kSmallestMoles = 1e-3;

i64 axis_count() { return qispax.count; }

}  // namespace

void qlnode(i64& iaxl, i64 nodest, i64 idir, i64* newphl, i64& code, Ws store, Ws w, Ws g) {
  code = 0;
  const i64 n = axis_count();
  // Taken before iaxl is overwritten below, since c decides which direction the exit gets.
  i64 c = stepped_axis(iaxl, w);
  const auto reload_last = [&]() {
    const i64 last = last_region_point(store);
    if (last > 0) qsload(last, store, w, g);
  };
  if (iaxl > n) {
    reload_last();
    if (error_pending()) return;
    iaxl = 0;
    c = 0;
  } else {
    bool retried = false;
    for (i64 tries = 1;; ++tries) {
      const i64 la = qispax.record(iaxl);
      // No limit point is calculated for such an axis; the last stored point serves as the node,
      // and c still names the axis to reverse.
      if (std::llabs(w[la + axw::kCode]) > 9) {
        reload_last();
        if (error_pending()) return;
        iaxl = 0;
        break;
      }
      if (!limit_point_calculated(iaxl, retried, store, w, g)) return;
      // The point on one limit may lie outside another, so qaxlim is asked again. With kLimitTries
      // at 3, the fourth calculated point is accepted even if an axis is still reported.
      iaxl = 0;
      qaxlim(iaxl, w, g);
      if (error_pending()) return;
      if (tries > kLimitTries || iaxl == 0 || iaxl > n) {
        iaxl = 0;
        break;
      }
    }
  }

  i64 node = 0;
  if (!new_limit_node(nodest, false, "UNHANDLED ERROR IN QLNODE", "GLOBAL TEST: PASSED", newphl, code, node, store,
                      w, g)) {
    return;
  }
  // With a stepped axis only that one is reversed: idir 1 on axis 2 of 2 gives directions 0 and
  // -1. Without one every direction changes sign.
  if (c >= 1) {
    for (i64 k = 1; k <= n; ++k) axis_direction(k, w) = 0;
    axis_direction(c, w) = -idir;
  } else {
    for (i64 k = 1; k <= n; ++k) axis_direction(k, w) = -axis_direction(k, w);
  }
  set_axes(w, g);
  if (!error_pending()) qbsseql(kStartPointList, kAxisLimitExit, node, w, g);
}

void qtipnode(i64 nodest, i64 newph, i64 iax, i64& l, i64 idir, i64* newphl, i64& code, Ws store,
              Ws w, Ws g) {
  code = 0;
  const double m_new = phase_moles(newph, w, g);
  if (error_pending()) return;
  // Checked before anything is changed, so no restore is needed; it also keeps the later 0.5 /
  // m_new from dividing by almost zero.
  if (std::fabs(m_new) < kSmallestMoles) {
    code = node_code::kUnhandled;
    return;
  }
  const i64 out = output_unit();
  const auto restore = [&]() {
    keeping_pending_error([&]() {
      axis_direction(iax, w) = idir;
      w[newph + zpw::kStatus] = 0;
      set_axes(w, g);
    });
  };
  w[newph + zpw::kStatus] = 0;
  if (!store_point_before_node(nodest, iax, idir, store, w, g)) return;
  i64 s = 0;
  i64 f = 0;
  if (!node_phase_pair(newph, s, f, w)) {
    restore();
    return;
  }
  w[newph + zpw::kStatus] = 3;
  axis_direction(iax, w) = 0;
  set_axes(w, g);
  if (error_pending()) return;
  std::array<double, kNodeValueRoom + 1> p{};
  i64 count = 0;
  i64 node = 0;
  // The new phase goes back out of the set before the known node's start
  // point is looked for.
  if (!node_is_new(p, count, node, nodest, false, newph, w, g)) return;
  code = node_global_test("UNHANDLED ERROR IN QtipNODE", newphl, w, g);
  // New sets leave the node state in place for the caller, whereas the other nonzero answers put
  // the line's state back.
  if (code == node_code::kNewSets) return;
  if (code != 0) {
    restore();
    return;
  }
  if (map_trace_on()) unit_write_line(out, "Global Test: PASSED");
  if (!store_node_and_line_back(p, count, node, nodest, iax, idir, newph, 0, w, g)) return;
  // The node point as a line of its own, then its two exits.
  w[newph + zpw::kStatus] = 3;
  axis_direction(iax, w) = 0;
  set_axes(w, g);
  // Code l opens the region and makes it current, so the -1 call that follows puts the point
  // there; l rises only once the region was opened without error.
  if (!error_pending()) qbsave(out, l, w, g, store);
  if (error_pending()) return;
  ++l;
  qbsave(out, -1, w, g, store);
  if (error_pending()) return;
  axis_direction(iax, w) = idir;
  set_axes(w, g);
  if (error_pending()) return;
  // Both are measured before the exits alter s and f. The amounts become 0.5 / moles, so 0.25
  // moles gives 2.
  const double m_s = phase_moles(s, w, g);
  const double m_f = error_pending() ? 0.0 : phase_moles(f, w, g);
  if (error_pending()) return;
  qtrany(newph, w, g);
  if (error_pending()) return;
  storr(newph + zpw::kAmount, w, 0.5 / m_new);
  storr(newph + zpw::kAmountChange, w, 0.0);
  w[s + zpw::kStatus] = 0;
  storr(s + zpw::kAmount, w, 0.0);
  w[f + zpw::kStatus] = 1;
  storr(f + zpw::kAmount, w, 0.5 / m_f);
  qbsseql(kStartPointList, s, node, w, g);
  if (error_pending()) return;
  // The second exit swaps the roles: s returns with its amount, zeroed for the first exit, and f
  // leaves.
  w[s + zpw::kStatus] = 1;
  storr(s + zpw::kAmount, w, 0.5 / m_s);
  w[f + zpw::kStatus] = 0;
  storr(f + zpw::kAmount, w, 0.0);
  qbsseql(kStartPointList, f, node, w, g);
}

void qtipdex(i64& node, Ws w, Ws g) { delete_node_start_point(node, false, w, g); }

}  // namespace vn
