/*
 * Recognises invariant nodes by their potentials while a line is being traced, and decides whether
 * a line ends at a node or continues from it. The node list hangs on the saved-equilibria head of
 * the current equilibrium, and the list functions do nothing when there is no such head. At a
 * possible node the potentials are gathered and compared with the list; a match ends the line,
 * otherwise the node is stored and the line's start point is deleted. The axis-limit functions
 * first move the equilibrium onto the limit, so they must run before new_limit_node reads the
 * potentials. Failures travel through the pending error state, which is tested between steps.
 */
#include "zuvo/stepmap/line_tracer_nodes.hpp"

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
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/store_lines.hpp"

namespace vn {

namespace {

// Largest absolute difference in any element mole fraction for two phases to count as the same;
// the comparison is strict.
constexpr double kSameComposition = 1e-4;
// Node values come from potentials of these kinds: temperature, pressure
// (below 3) and chemical potentials.
constexpr i64 kChemicalPotential = 7;

// The saved-equilibria head of the current equilibrium, 0 when none.
i64 saved_head(Ws w) {
  const i64 eq = iqpreq(w);
  return eq > 0 ? w[eq + eqw::kStoreSlot] : 0;
}

// A node record: the link to the next node, a word kept 0, then the
// node's values.
namespace noderec {
// A record takes n + 2 words, and qmjnewnode and clear_nodes must agree on that size.
constexpr i64 kNext = 0;
constexpr i64 kCleared = 1;
constexpr i64 kValues = 2;
}  // namespace noderec

// This and first_node return references into the workspace, so assigning to them updates the head
// itself. They need a head above 0.
i64& node_values(i64 head, Ws w) { return rword(w, head, savedh::kNodeValues); }
i64& first_node(i64 head, Ws w) { return rword(w, head, savedh::kFirstNode); }

}  // namespace

bool map_trace_on() { return testb(SgteioBlock::kVerboseBit, sgteio.console_modes()); }

i64 last_region_point(Ws store) {
  const i64 region = store[storeh::kCurrentRegion];
  return region > 0 ? rword(store, region, region::kLinkPoint) : 0;
}

double phase_moles(i64 rec, Ws w, Ws g) {
  double m = 0.0;
  qpmass(0, -1, w[rec + zpw::kPhase], w[rec + zpw::kSet], m, w, g);
  return m;
}

// Later matches overwrite earlier ones, so the whole chain is walked. A current equilibrium must
// exist, since its index is used unchecked.
i64 last_phase_with_status(i64 status, Ws w) {
  i64 found = 0;
  for (const i64 r : chain(w, w[iqpreq(w) + eqw::kPhases])) {
    if (w[r + zpw::kStatus] == status) found = r;
  }
  return found;
}

// The global test at a new node: 0 when it passed (or is off), else the
// code for the tracer (2008, 2009 or 500 after logging the unhandled one).
i64 node_global_test(std::string_view unhandled, i64* newphl, Ws w, Ws g) {
  if (!global_minimisation_allowed(w)) return 0;
  // The list is emptied only when the test runs; with the global test off the caller's old
  // contents stay.
  NewPhaseListView(newphl).clear();
  qmjbsv1(30, 0, newphl, w, g);
  if (!error_pending()) return 0;
  i64 failed = 0;
  // The error is turned into a return code and cleared, so callers must look at the code and not
  // at error_pending.
  sg2err(failed);
  reserr();
  if (failed == node_code::kNewSets || failed == node_code::kNotGlobal) return failed;
  map_log(list_directed({unhandled, failed}));
  return node_code::kUnhandled;
}

void write_known_node(bool send) {
  output_line(" Terminating at known equilibrium");
  unit_flush(output_unit());
  if (send) map_event(400, "Terminating at known equilibrium");
}

void terminate_at_known_node(Ws w) {
  write_known_node(true);
  qstdel(kStartPointList, 0, w);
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

bool collect_node_values(double* p, i64 room, i64& n, Ws w) {
  n = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return true;
  for (const i64 r : chain(w, w[eq + eqw::kPotentials])) {
    const i64 kind = w[r + ptw::kKind];
    // Kinds below 3 and kind 7 pass: a chain of kinds 1, 2, 5, 7, 7 gives four values, with the 5
    // skipped.
    if (kind >= 3 && kind != kChemicalPotential) continue;
    // Tested before the write, so exactly `room` values still succeed and only one more returns
    // false, with n left at `room`.
    if (n >= room) return false;
    p[n++] = loadr(r + ptw::kValue, w);
  }
  return true;
}

void qmjpot(double* p, i64 nmax, i64& n, Ws w) {
  if (!collect_node_values(p, nmax, n, w)) st2err(99999, "QMJPOT", "TOO MANY POTENTIALS");
}

// New nodes are linked at the front, so the first match is the newest. The caller's n must be the
// value count kept for the list, because n reals are read from each record.
i64 matching_node(const double* p, double* q, i64 n, double tolerance, Ws w) {
  const i64 head = saved_head(w);
  if (head <= 0) return 0;
  for (const i64 r : chain(w, first_node(head, w))) {
    bool same = true;
    for (i64 i = 0; i < n && same; ++i) {
      q[i] = loadr(r + noderec::kValues + i, w);
      // Relative for large values and absolute below 1: with tolerance 1e-6, a value of 1000 may
      // differ by 1e-3 but a value of 0.2 by 1e-6.
      same = std::fabs(q[i] - p[i]) <= std::max(1.0, std::fabs(p[i])) * tolerance;
    }
    if (same) return r;
  }
  return 0;
}

void qmjmatch(i64& node, const double* p, double* q, i64 n, Ws w) {
  node = matching_node(p, q, n, loadr(r3h::kAccuracy, w), w);
}

void qmjnewnode(i64& node, const double* p, i64 n, Ws w, std::string_view routine) {
  node = 0;
  const i64 head = saved_head(w);
  if (head <= 0) return;
  // The count is checked before anything is linked, so that the node list
  // never holds a record without its values.
  if (node_values(head, w) != 0 && node_values(head, w) != n) {
    st2err(99999, routine, "WRONG NUMBER OF VALUES AT NODE POINT");
    return;
  }
  wtake(node, n + noderec::kValues, w);
  // A full workspace is logged and its error cleared, so callers testing error_pending carry on
  // with node 0.
  if (error_pending()) {
    reserr();
    node = 0;
    map_log("TOO MANY NODES, CANNOT STORE THIS");
    unit_flush(output_unit());
    return;
  }
  // The old first node must be read into the link before the head is changed, or the rest of the
  // list would be lost.
  w[node + noderec::kNext] = first_node(head, w);
  w[node + noderec::kCleared] = 0;
  first_node(head, w) = node;
  node_values(head, w) = n;
  for (i64 i = 0; i < n; ++i) storr(node + noderec::kValues + i, w, p[i]);
}

void clear_nodes(Ws w) {
  const i64 head = saved_head(w);
  if (head <= 0) return;
  const i64 n = node_values(head, w);
  for (i64 r = first_node(head, w); r > 0;) {
    // The link is read before the record is released, because its words may not be used
    // afterwards.
    const i64 next = w[r + noderec::kNext];
    wrels(r, n + noderec::kValues, w);
    r = next;
  }
  first_node(head, w) = 0;
  // Resetting the count lets the next node set a different number of values.
  node_values(head, w) = 0;
}

void samex(double& d, i64 e, i64 q, Ws w, Ws g) {
  const i64 a = rword(w, e, sphase::kConstitution);
  if (a <= 0) {
    // Mole fractions differ by at most 1, so 2.0 can never pass as the same composition.
    d = 2.0;
    return;
  }
  const i64 ny = w[q + zpw::kFractions];
  // The first word of the block counts its two leading words too: a length of 5 holds 3 fractions,
  // and with ny 4 the fourth stays 0.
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

void delete_node_start_point(i64& node, bool same_status, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  std::vector<i64> stable;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (w[r + zpw::kStatus] > 0) stable.push_back(r);
  }
  const i64 head = saved_head(w);
  if (head > 0) {
    // link is the index of the word that points to s, first in the head and then in the previous
    // start point, because qsdele is given that word and not the record.
    i64 link = head + savedh::first(kStartPointList) - 1;
    for (i64 s = w[link]; s > 0; link = s + stored::kNext - 1, s = w[link]) {
      if (rword(w, s, stored::kNode) != node) continue;
      // Each start point is matched against a fresh copy, since matched records are removed from
      // it.
      std::vector<i64> left = stable;
      std::size_t matched = 0;
      bool match = true;
      for (const i64 e : chain<StoredPhaseRecord>(w, rword(w, s, stored::kFirstPhase))) {
        if (!match) break;
        const i64 mark = rword(w, e, sphase::kStatus);
        if (mark < 1) continue;
        const auto found = std::find_if(left.begin(), left.end(), [&](i64 r) {
          if (w[r + zpw::kPhase] != rword(w, e, sphase::kPhase)) return false;
          if (same_status && w[r + zpw::kStatus] != mark) return false;
          double d = 0.0;
          samex(d, e, r, w, g);
          return d < kSameComposition;
        });
        if (found == left.end()) {
          match = false;
        } else {
          // Removing the record stops two stored composition sets of one phase from both matching
          // the same current record.
          left.erase(found);
          ++matched;
        }
      }
      // The counts must agree as well: a start point with 2 matching phases does not fit an
      // equilibrium with 3 stable ones.
      if (match && matched == stable.size()) {
        qsdele(link, w);
        return;
      }
    }
  }
  node = kNoStartPointOfNode;
}

i64 stepped_axis(i64 fallback, Ws w) {
  i64 k = fallback;
  for (i64 a = 1; a <= qispax.count; ++a) {
    // No early exit, so the highest numbered axis with a direction wins.
    if (axis_direction(a, w) != 0) k = a;
  }
  return k;
}

bool passed_axis_limit(i64 k, double& limit, Ws w, Ws g) {
  const i64 la = qispax.record(k);
  double v = 0.0;
  qcncal(v, w[la + axw::kCondition], w, g);
  if (error_pending()) return false;
  const double lo = loadr(la + axw::kMinimum, w);
  const double hi = loadr(la + axw::kMaximum, w);
  // A value exactly on a limit counts as within. With limits 300 and 2000, a value of 2001.5 gives
  // 2000 and one of 299 gives 300.
  if (v >= lo && v <= hi) {
    map_log("PROBLEM IN SUBROUTINE QLNODE");
    return false;
  }
  limit = v < lo ? lo : hi;
  return true;
}

void apply_axis_limit(i64 k, double limit, Ws w, Ws g) {
  for (i64 a = 1; a <= qispax.count; ++a) axis_direction(a, w) = 0;
  axis_direction(k, w) = 1;
  storr(qispax.record(k) + axw::kValue, w, limit);
  // The directions and the value must be in the workspace before set_axes is called to apply them.
  set_axes(w, g);
}

bool limit_point_calculated(i64 k, bool& retried, Ws store, Ws w, Ws g) {
  // Checks for a pending error first, so a failure while the limit was being applied counts as a
  // failed calculation.
  const auto calculated = [&]() {
    i64 add = 0;
    i64 remove = 0;
    return !error_pending() && confirmed_calculation(false, true, add, remove, w, g) && add == 0 && remove == 0;
  };
  double limit = 0.0;
  if (!passed_axis_limit(k, limit, w, g)) return false;
  apply_axis_limit(k, limit, w, g);
  if (calculated()) return true;
  // The first attempt's error must go, or every check in the second attempt would fail at once.
  reserr();
  const i64 last = last_region_point(store);
  if (!retried && last > 0) {
    // Set before the attempt, so that a failed one also uses up the single retry.
    retried = true;
    qsload(last, store, w, g);
    // The limit is applied again because the stored point was loaded after the first time.
    if (!error_pending()) apply_axis_limit(k, limit, w, g);
    i64 add = 0;
    i64 remove = 0;
    if (!error_pending() && single_calculation(add, remove, w, g) && calculated()) return true;
  }
  reserr();
  qstdel(kStartPointList, 0, w);
  return false;
}

bool store_point_before_node(i64 nodest, i64 iax, i64 idir, Ws store, Ws w, Ws g) {
  axis_direction(iax, w) = idir;
  set_axes(w, g);
  if (!error_pending()) qbsave(output_unit(), -1, w, g, store);
  if (error_pending()) return false;
  // The region's points are dropped only after the save has succeeded.
  if (nodest == 0) qbsdw(0.0, store[storeh::kCurrentRegion], w, store);
  return true;
}

bool node_phase_pair(i64 changing, i64& stable, i64& zero, Ws w) {
  stable = last_phase_with_status(1, w);
  zero = last_phase_with_status(3, w);
  if (stable != 0 && zero != 0 && changing > 0) return true;
  st2err(99999, "QNODE", "Not a fix and a stable phase !");
  return false;
}

bool node_is_new(std::array<double, kNodeValueRoom + 1>& p, i64& count, i64& node, i64 nodest, bool same_status,
                 i64 entered, Ws w, Ws g) {
  if (!find_node(p, count, node, w)) return false;
  if (node == 0) return true;
  terminate_at_known_node(w);
  if (nodest == 1) {
    // With status 0 the entered phase is left out of the stable phases that the start point is
    // compared with.
    if (entered > 0) w[entered + zpw::kStatus] = 0;
    // This may change node to kNoStartPointOfNode, so after a false return node need not be a
    // record.
    delete_node_start_point(node, same_status, w, g);
  }
  return false;
}

bool store_node_and_line_back(const std::array<double, kNodeValueRoom + 1>& p, i64 count, i64& node, i64 nodest,
                              i64 iax, i64 idir, i64 rec, i64 rec_status, Ws w, Ws g) {
  qmjnewnode(node, p.data(), count, w);
  if (error_pending()) return false;
  qstdel(kStartPointList, 0, w);
  if (nodest != 0) return true;
  axis_direction(iax, w) = -idir;
  // Direction and status are put back before qbsseql is called, so the start point is laid out
  // with the phase set on the near side of the node.
  w[rec + zpw::kStatus] = rec_status;
  set_axes(w, g);
  if (!error_pending()) qbsseql(kStartPointList, rec, node, w, g);
  return !error_pending();
}

bool new_limit_node(i64 nodest, bool same_status, std::string_view unhandled, std::string_view passed,
                    i64* newphl, i64& code, i64& node, Ws store, Ws w, Ws g) {
  if (nodest == 0) qbsdw(0.0, store[storeh::kCurrentRegion], w, store);
  std::array<double, kNodeValueRoom + 1> p{};
  i64 count = 0;
  node = 0;
  // On this return code is not written and keeps the caller's value.
  if (!node_is_new(p, count, node, nodest, same_status, 0, w, g)) return false;
  code = node_global_test(unhandled, newphl, w, g);
  // A failed global test leaves the node unstored and the line's start point in place.
  if (code != 0) return false;
  if (map_trace_on()) output_line(passed);
  qmjnewnode(node, p.data(), count, w);
  if (error_pending()) return false;
  qstdel(kStartPointList, 0, w);
  return nodest == 0;
}

}  // namespace vn
