#include "zuvo/stepmap/tie_line_nodes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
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

constexpr i64 kStartList = 3;
constexpr i64 kAxisBoxEnd = -1;
constexpr i64 kLimitTries = 3;
constexpr double kSmallestMoles = 1e-3;

i64 axis_count() { return qispax.count; }

double moles_of(i64 p, Ws w, Ws g) {
  double m = 0.0;
  qpmass(0, -1, w[p + zpw::kPhase], w[p + zpw::kSet], m, w, g);
  return m;
}

// The three calculations of a limit point; false when one failed or a
// phase is to be added or removed.
bool limit_point(Ws w, Ws g) {
  i64 add = 0;
  i64 remove = 0;
  return !error_pending() && confirmed_calculation(false, true, add, remove, w, g) && add == 0 &&
         remove == 0;
}


}  // namespace

void qlnode(i64& iaxl, i64 nodest, i64 idir, i64* newphl, i64& code, Ws store, Ws w, Ws g) {
  code = 0;
  const i64 n = axis_count();
  i64 c = iaxl;
  for (i64 k = 1; k <= n; ++k) {
    if (axis_direction(k, w) != 0) c = k;
  }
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
      if (std::llabs(w[la + axw::kCode]) > 9) {
        reload_last();
        if (error_pending()) return;
        iaxl = 0;
        break;
      }
      double limit = 0.0;
      if (!passed_axis_limit(iaxl, limit, w, g)) return;
      apply_axis_limit(iaxl, limit, w, g);
      bool ok = limit_point(w, g);
      while (!ok) {
        reserr();
        const i64 last = last_region_point(store);
        if (retried || last <= 0) {
          qstdel(kStartList, 0, w);
          return;
        }
        retried = true;
        qsload(last, store, w, g);
        if (!error_pending()) apply_axis_limit(iaxl, limit, w, g);
        i64 add = 0;
        i64 remove = 0;
        if (error_pending() || !single_calculation(add, remove, w, g)) {
          reserr();
          qstdel(kStartList, 0, w);
          return;
        }
        ok = limit_point(w, g);
      }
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
  if (c >= 1) {
    for (i64 k = 1; k <= n; ++k) axis_direction(k, w) = 0;
    axis_direction(c, w) = -idir;
  } else {
    for (i64 k = 1; k <= n; ++k) axis_direction(k, w) = -axis_direction(k, w);
  }
  set_axes(w, g);
  if (!error_pending()) qbsseql(kStartList, kAxisBoxEnd, node, w, g);
}

void qtipnode(i64 nodest, i64 newph, i64 iax, i64& l, i64 idir, i64* newphl, i64& code, Ws store,
              Ws w, Ws g) {
  code = 0;
  const double m_new = moles_of(newph, w, g);
  if (error_pending()) return;
  if (std::fabs(m_new) < kSmallestMoles) {
    code = node_code::kUnhandled;
    return;
  }
  const i64 out = output_unit();
  const auto restore = [&]() {
    i64 kept = 0;
    std::string routine(6, ' ');
    std::string message(80, ' ');
    sg3err(kept, routine, message);
    reserr();
    axis_direction(iax, w) = idir;
    w[newph + zpw::kStatus] = 0;
    set_axes(w, g);
    if (kept > 0) st2err(kept, trim_blanks(routine), trim_blanks(message));
  };
  w[newph + zpw::kStatus] = 0;
  axis_direction(iax, w) = idir;
  set_axes(w, g);
  if (!error_pending()) qbsave(out, -1, w, g, store);
  if (error_pending()) return;
  if (nodest == 0) qbsdw(0.0, store[storeh::kCurrentRegion], w, store);
  const i64 s = last_phase_with_status(1, w);
  const i64 f = last_phase_with_status(3, w);
  if (s == 0 || f == 0) {
    st2err(99999, "QNODE", "Not a fix and a stable phase !");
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
  if (!find_node(p, count, node, w)) return;
  if (node != 0) {
    terminate_at_known_node(w);
    if (nodest == 1) {
      w[newph + zpw::kStatus] = 0;
      qtipdex(node, w, g);
    }
    return;
  }
  code = node_global_test("UNHANDLED ERROR IN QtipNODE", newphl, w, g);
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
  if (!error_pending()) qbsave(out, l, w, g, store);
  if (error_pending()) return;
  ++l;
  qbsave(out, -1, w, g, store);
  if (error_pending()) return;
  axis_direction(iax, w) = idir;
  set_axes(w, g);
  if (error_pending()) return;
  const double m_s = moles_of(s, w, g);
  const double m_f = error_pending() ? 0.0 : moles_of(f, w, g);
  if (error_pending()) return;
  qtrany(newph, w, g);
  if (error_pending()) return;
  storr(newph + zpw::kAmount, w, 0.5 / m_new);
  storr(newph + zpw::kAmountChange, w, 0.0);
  w[s + zpw::kStatus] = 0;
  storr(s + zpw::kAmount, w, 0.0);
  w[f + zpw::kStatus] = 1;
  storr(f + zpw::kAmount, w, 0.5 / m_f);
  qbsseql(kStartList, s, node, w, g);
  if (error_pending()) return;
  w[s + zpw::kStatus] = 1;
  storr(s + zpw::kAmount, w, 0.5 / m_s);
  w[f + zpw::kStatus] = 0;
  storr(f + zpw::kAmount, w, 0.0);
  qbsseql(kStartList, f, node, w, g);
}

void qtipdex(i64& node, Ws w, Ws g) { delete_node_start_point(node, false, w, g); }

}  // namespace vn
