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
constexpr double kSameComposition = 1e-4;
// Node values come from potentials of these kinds: temperature, pressure
// (below 3) and chemical potentials.
constexpr i64 kChemicalPotential = 7;
// Console-mode bit that asks for the trace lines of mapping.
constexpr i64 kTraceBit = 2;

i64 axis_count() { return qispax.count; }

// The saved-equilibria head of the current equilibrium, 0 when none.
i64 saved_head(Ws w) {
  const i64 eq = iqpreq(w);
  return eq > 0 ? w[eq + eqw::kStoreSlot] : 0;
}

i64& node_values(i64 head, Ws w) { return rword(w, head, savedh::kNodeValues); }
i64& first_node(i64 head, Ws w) { return rword(w, head, savedh::kFirstNode); }

bool trace_on() { return testb(kTraceBit, &sgteio[13]); }

// The last stored point of the current region, 0 when there is none.
i64 last_point(Ws store) {
  const i64 region = store[storeh::kCurrentRegion];
  return region > 0 ? rword(store, region, region::kLinkPoint) : 0;
}

double moles_of(i64 p, Ws w, Ws g) {
  double m = 0.0;
  qpmass(0, -1, w[p + zpw::kPhase], w[p + zpw::kSet], m, w, g);
  return m;
}

// Puts axis iaxl at the limit and makes its condition the only active one.
void apply_limit(i64 iaxl, double limit, Ws w, Ws g) {
  for (i64 k = 1; k <= axis_count(); ++k) axis_direction(k, w) = 0;
  axis_direction(iaxl, w) = 1;
  storr(qispax.record(iaxl) + axw::kValue, w, limit);
  set_axes(w, g);
}

// The three calculations of a limit point; false when one failed or a
// phase is to be added or removed.
bool limit_point(Ws w, Ws g) {
  i64 add = 0;
  i64 remove = 0;
  return !error_pending() && confirmed_calculation(false, true, add, remove, w, g) && add == 0 &&
         remove == 0;
}

// The last phase record with the mark, 0 when none.
i64 last_with_mark(i64 mark, Ws w) {
  i64 found = 0;
  for (const i64 r : chain(w, w[iqpreq(w) + eqw::kPhases])) {
    if (w[r + zpw::kStatus] == mark) found = r;
  }
  return found;
}

}  // namespace

// The global test at a new node: 0 when it passed (or is off), else the
// code for the tracer (2008, 2009 or 500 after logging the unhandled one).
i64 node_global_test(std::string_view unhandled, i64* newphl, Ws w, Ws g) {
  if (!map_global_test_on(w)) return 0;
  newphl[0] = 0;
  qmjbsv1(30, 0, newphl, w, g);
  if (!error_pending()) return 0;
  i64 failed = 0;
  sg2err(failed);
  reserr();
  if (failed == node_code::kNewSets || failed == node_code::kNotGlobal) return failed;
  map_log(list_directed({unhandled, failed}));
  return node_code::kUnhandled;
}

void terminate_at_known_node(Ws w) {
  output_line(" Terminating at known equilibrium");
  unit_flush(output_unit());
  map_event(400, "Terminating at known equilibrium");
  qstdel(kStartList, 0, w);
}

// The potentials of the current equilibrium and the stored node they
// match (0 when none); false with an error set.
bool find_node(std::array<double, kNodeValueRoom + 1>& p, i64& n, i64& node, Ws w) {
  std::array<double, kNodeValueRoom> q{};
  qmjpot(p.data(), kNodeValueRoom, n, w);
  if (error_pending()) return false;
  qmjmatch(node, p.data(), q.data(), n, w);
  return !error_pending();
}

void qlnode(i64& iaxl, i64 nodest, i64 idir, i64* newphl, i64& code, Ws store, Ws w, Ws g) {
  code = 0;
  const i64 n = axis_count();
  i64 c = iaxl;
  for (i64 k = 1; k <= n; ++k) {
    if (axis_direction(k, w) != 0) c = k;
  }
  const auto reload_last = [&]() {
    const i64 last = last_point(store);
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
      double v = 0.0;
      qcncal(v, w[la + axw::kCondition], w, g);
      if (error_pending()) return;
      const double lo = loadr(la + axw::kMinimum, w);
      const double hi = loadr(la + axw::kMaximum, w);
      if (v >= lo && v <= hi) {
        map_log("PROBLEM IN SUBROUTINE QLNODE");
        return;
      }
      const double limit = v < lo ? lo : hi;
      apply_limit(iaxl, limit, w, g);
      bool ok = limit_point(w, g);
      while (!ok) {
        reserr();
        const i64 last = last_point(store);
        if (retried || last <= 0) {
          qstdel(kStartList, 0, w);
          return;
        }
        retried = true;
        qsload(last, store, w, g);
        if (!error_pending()) apply_limit(iaxl, limit, w, g);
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

  if (nodest == 0) qbsdw(0.0, store[storeh::kCurrentRegion], w, store);
  std::array<double, kNodeValueRoom + 1> p{};
  i64 count = 0;
  i64 node = 0;
  if (!find_node(p, count, node, w)) return;
  if (node != 0) {
    terminate_at_known_node(w);
    if (nodest == 1) qtipdex(node, w, g);
    return;
  }
  code = node_global_test("UNHANDLED ERROR IN QLNODE", newphl, w, g);
  if (code != 0) return;
  if (trace_on()) output_line("GLOBAL TEST: PASSED");
  qmjnewnode(node, p.data(), count, w);
  if (error_pending()) return;
  qstdel(kStartList, 0, w);
  if (nodest != 0) return;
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
  const i64 s = last_with_mark(1, w);
  const i64 f = last_with_mark(3, w);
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
  if (trace_on()) unit_write_line(out, "Global Test: PASSED");
  qmjnewnode(node, p.data(), count, w);
  if (error_pending()) return;
  qstdel(kStartList, 0, w);
  if (nodest == 0) {
    axis_direction(iax, w) = -idir;
    w[newph + zpw::kStatus] = 0;
    set_axes(w, g);
    if (!error_pending()) qbsseql(kStartList, newph, node, w, g);
    if (error_pending()) return;
  }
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

void qmjpot(double* p, i64 nmax, i64& n, Ws w) {
  n = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 r : chain(w, w[eq + eqw::kPotentials])) {
    const i64 kind = w[r + ptw::kKind];
    if (kind >= 3 && kind != kChemicalPotential) continue;
    if (n >= nmax) {
      st2err(99999, "QMJPOT", "TOO MANY POTENTIALS");
      return;
    }
    p[n++] = loadr(r + ptw::kValue, w);
  }
}

void qmjmatch(i64& node, const double* p, double* q, i64 n, Ws w) {
  node = 0;
  const i64 head = saved_head(w);
  if (head <= 0) return;
  const double eps = loadr(r3h::kAccuracy, w);
  for (const i64 r : chain(w, first_node(head, w))) {
    bool same = true;
    for (i64 i = 0; i < n && same; ++i) {
      q[i] = loadr(r + 2 + i, w);
      same = std::fabs(q[i] - p[i]) <= std::max(1.0, std::fabs(p[i])) * eps;
    }
    if (same) {
      node = r;
      return;
    }
  }
}

void qmjnewnode(i64& node, const double* p, i64 n, Ws w) {
  node = 0;
  const i64 head = saved_head(w);
  if (head <= 0) return;
  // The count is checked before anything is linked, so that the node list
  // never holds a record without its values.
  if (node_values(head, w) != 0 && node_values(head, w) != n) {
    st2err(99999, "QNODE", "WRONG NUMBER OF VALUES AT NODE POINT");
    return;
  }
  wtake(node, n + 2, w);
  if (error_pending()) {
    reserr();
    node = 0;
    map_log("TOO MANY NODES, CANNOT STORE THIS");
    unit_flush(output_unit());
    return;
  }
  w[node] = first_node(head, w);
  w[node + 1] = 0;
  first_node(head, w) = node;
  node_values(head, w) = n;
  for (i64 i = 0; i < n; ++i) storr(node + 2 + i, w, p[i]);
}

void clear_nodes(Ws w) {
  const i64 head = saved_head(w);
  if (head <= 0) return;
  const i64 n = node_values(head, w);
  for (i64 r = first_node(head, w); r > 0;) {
    const i64 next = w[r];
    wrels(r, n + 2, w);
    r = next;
  }
  first_node(head, w) = 0;
  node_values(head, w) = 0;
}

void qtipdex(i64& node, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  std::vector<i64> stable;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (w[r + zpw::kStatus] > 0) stable.push_back(r);
  }
  const i64 head = saved_head(w);
  if (head > 0) {
    i64 link = head + savedh::first(kStartList) - 1;
    for (i64 s = w[link]; s > 0; link = s + stored::kNext - 1, s = w[link]) {
      if (rword(w, s, stored::kNode) != node) continue;
      std::vector<i64> left = stable;
      std::size_t matched = 0;
      bool match = true;
      for (i64 e = rword(w, s, stored::kFirstPhase); e > 0 && match; e = rword(w, e, sphase::kNext)) {
        if (rword(w, e, sphase::kStatus) < 1) continue;
        const auto found = std::find_if(left.begin(), left.end(), [&](i64 r) {
          if (w[r + zpw::kPhase] != rword(w, e, sphase::kPhase)) return false;
          double d = 0.0;
          samex(d, e, r, w, g);
          return d < kSameComposition;
        });
        if (found == left.end()) {
          match = false;
        } else {
          left.erase(found);
          ++matched;
        }
      }
      if (match && matched == stable.size()) {
        qsdele(link, w);
        return;
      }
    }
  }
  node = kNoStartPointOfNode;
}

void samex(double& d, i64 e, i64 q, Ws w, Ws g) {
  const i64 a = rword(w, e, sphase::kConstitution);
  if (a <= 0) {
    d = 2.0;
    return;
  }
  const i64 ny = w[q + zpw::kFractions];
  const i64 stored_ny = std::min(ny, w[a] - 2);
  std::vector<double> y(static_cast<std::size_t>(std::max<i64>(ny, 1)), 0.0);
  for (i64 i = 0; i < stored_ny; ++i) y[static_cast<std::size_t>(i)] = loadr(a + 2 + i, w);
  // Element arrays are indexed by element and unwritten places stay 0 in
  // both, so the whole arrays can be compared.
  std::array<double, kMaxElementIndex> xexit{};
  std::array<double, kMaxElementIndex> xpoly{};
  i64 set = rword(w, e, sphase::kSet);
  const i64 phase = rword(w, e, sphase::kPhase);
  gspyf(phase, set, y.data(), g);
  if (!error_pending()) gsgxf(phase, set, xexit.data(), g);
  for (i64 i = 0; i < ny; ++i) y[static_cast<std::size_t>(i)] = loadr(q + zpw::kFirstFraction + i, w);
  i64 qset = w[q + zpw::kSet];
  if (!error_pending()) gspyf(w[q + zpw::kPhase], qset, y.data(), g);
  if (!error_pending()) gsgxf(w[q + zpw::kPhase], qset, xpoly.data(), g);
  d = 0.0;
  for (std::size_t i = 0; i < xexit.size(); ++i) d = std::max(d, std::fabs(xexit[i] - xpoly[i]));
}

}  // namespace vn
