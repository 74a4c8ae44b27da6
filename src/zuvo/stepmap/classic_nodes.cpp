// Node points of the classic tracer: where a phase appears on a line (or a
// present one vanishes), the stepped axis is released too and the phase
// held at zero amount; the node found is stored, recorded among the known
// nodes of the map and given the start points of the lines that leave it.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/classic_tracer.hpp"
#include "zuvo/stepmap/classic_tracer_state.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/line_tracer_nodes.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/store_lines.hpp"

namespace vn {

namespace {

constexpr i64 kClassicNodeValues = 8;
// Room of the phase tables in exits_invariant. An equilibrium with more entered and held phases
// than this ends the call with code 1.
constexpr i64 kTableRoom = 100;
constexpr double kNodeTolerance = 5e-7;
// Used a hundredfold in record_node, so two axis values count as the same point within a relative
// 1e-12; at 1000 that is 1e-9.
constexpr double kRelativePrecision = 1e-14;

// One state shared by successive calls. The axis values on entry, the last stored position and the
// last phase reported by the global test stay here until reset_classic_nodes.
ClassicNodeState& ns = classic_node_state();

enum class Case { Accepted, Failed, Done };

// Working data of one qbnps call. lpnew and lpold refer to the caller's own variables, so when the
// search swaps the phase the caller sees the phase that was finally used.
struct NodeRun {
  i64 code = 1;
  // Number of the stepped axis, counted from 1; 0 when the caller named none. It stays as passed
  // even when another axis is released.
  i64 iax = 0;
  // Axis record whose direction word is cleared and given back. axis_choice and exits_invariant
  // may move it to a potential axis, always together with roptix.released_axis.
  i64 la = 0;
  // 1 when the caller passed a negative mode, 2 once the global test has put another phase in
  // place, otherwise 0. Values above 0 switch off the jump test of jump_too_long.
  i64 f = 0;
  // The phase that the arriving line holds at zero amount; 0 is accepted only when no axis was
  // named.
  i64 lpfix = 0;
  i64 node = 0;  // the node record, 0 when not recorded
  i64& lpnew;
  i64& lpold;
  double dstep;
  Ws store;
  Ws w;
  Ws g;
};

// Status values set in these functions: 1 for an entered phase, 3 for one held at a fixed amount,
// 0 for one that is neither but may be proposed by an iteration.
i64 status(i64 l, Ws w) { return w[l + zpw::kStatus]; }
void set_status(i64 l, i64 st, Ws w) { w[l + zpw::kStatus] = st; }
// The pending change is cleared with the amount, so that no correction from an earlier iteration
// stays beside the new value.
void set_amount(i64 l, double a, Ws w) {
  storr(l + zpw::kAmount, w, a);
  storr(l + zpw::kAmountChange, w, 0.0);
}
i64 first_phase(Ws w) { return w[iqpreq(w) + eqw::kPhases]; }

// The iteration of the current equilibrium with a full count; add and
// remove its proposals; true when it converged.
bool iterate(i64& add, i64& remove, Ws w, Ws g) {
  return full_iteration(iqpreq(w), add, remove, w, g);
}
// The phase set stands as it is: nothing wants to appear or vanish. The error state is tested too
// because some callers drop the result of iterate.
bool clean(i64 add, i64 remove) { return !error_pending() && add == 0 && remove == 0; }

// Every axis value evaluated into its axis record; false with the error set.
bool evaluate_axes(Ws w, Ws g) {
  std::array<double, axl::kMaxAxes> values{};
  return evaluate_axes(values.data(), w, g);
}

// Puts back the values on entry, axis i from element i - 1. Only the axis records change, so the
// callers run qaxval afterwards to bring the conditions in line.
void restore_axes(NodeRun& r) {
  for (i64 i = 1; i <= cl_axes(); ++i) cl_set_value(i, ns.axsav[static_cast<std::size_t>(i - 1)], r.w);
}

// Too long jumps of the axes against AXSAV; true when the node is to be
// given up (a logarithmic axis gets one more try through `again`).
bool jump_too_long(NodeRun& r, bool& again) {
  again = false;
  for (i64 i = 1; i <= cl_axes(); ++i) {
    const double v = cl_value(i, r.w);
    const double before = ns.axsav[static_cast<std::size_t>(i - 1)];
    const double h = qaspax.increment(i);
    bool far = false;
    if (r.f <= 0) {
      // A linear axis may move two increments. On a logarithmic axis the ratio counts: with
      // increment 1.2 and a start at 0.01 the limit is 0.01 * 7.2 = 0.072. A start value of zero
      // is left out, as it would be divided by.
      far = cl_linear(i, r.w) ? std::fabs(v - before) > 2.0 * h : (before != 0.0 && v / before > 6.0 * h);
    }
    if (far) {
      map_log("TOO LONG JUMP IN AXIS, SKIPPING NODE");
      i64 flag = 0;
      qbstlj(flag);
      if (!cl_linear(i, r.w)) again = true;
      return true;
    }
    // Accepted axes are written at once, so when axis 2 fails axis 1 already holds its new value
    // here. The values on entry remain in axsav.
    qaucu.axis_values[i] = v;
  }
  return false;
}

void warning_block() {
  const i64 out = output_unit();
  unit_write_line(out, " *** WARNING ***");
  unit_write_line(out, " THE DIAGRAM MAY CONTAIN SOME LINES REPRESENTING METASTABLE");
  unit_write_line(out, " EQUILIBRIA.");
  unit_write_line(out, " TO AVOID THIS YOU MAY TRY TO START MAPPING");
  unit_write_line(out, " FROM ANOTHER EQUILIBRIUM");
}

void suspend_region(Ws store) {
  const i64 region = store[storeh::kCurrentRegion];
  if (region > 0) qbsdw(0.0, region, store, store);
}

// The global test at a node. 0 go on, a phase to add in `add`, or a code
// (2 or 5) that ends the call.
i64 global_test(NodeRun& r, bool case_a, i64& add) {
  // The sign of the record returned by qbscme decides: 0 passes, negative means the node itself is
  // metastable, positive names a phase that should be there. An error together with a named phase
  // ends the line, while the code for a test not made at nodes counts as passed.
  add = 0;
  if (roptim2.mode < -1) return 0;
  NewPhaseList newphl;
  qbscme(10, newphl.words(), r.store, r.w, r.g);
  i64 e = 0;
  sg2err(e);
  const i64 p = newphl.record();
  const i64 own = case_a ? r.lpnew : r.lpold;
  if (e == kNoGlobalTestAtNodes) {
    reserr();
    return 0;
  }
  if (e != 0) {
    if (p <= 0) return 0;
    reserr();
    map_log(concat({"LINE TERMINATED AT META-STABLE NODE POINT ", fmt_i(e, 6)}));
    map_log(concat({case_a ? "GLOBAL TEST ERROR, " : "GLOBAL TEST ERR, ", fmt_i(e, 6), " FOUND: ", cl_phase_name(p, r.w, r.g)}));
    map_log(concat({case_a ? "WHEN TRYING TO ADD: " : "WHEN TRYING TO REMOVE: ", cl_phase_name(own, r.w, r.g)}));
    warning_block();
    // A bit of the map options chooses which end code the caller gets; the messages are the same
    // for both.
    return testb(1, &roptim2.classic_map_bits) ? 5 : 2;
  }
  if (p == 0) {
    // iokph holds the phase last reported, positive for adding and negative for removing, so
    // repeats stay silent. Adding record 5120 stores 5120; removing it later compares with -5120
    // and is logged again.
    if (case_a && r.lpnew != ns.iokph) {
      map_log(concat({"GLOBAL TEST OK TO ADD: ", cl_phase_name(r.lpnew, r.w, r.g)}));
      ns.iokph = r.lpnew;
    } else if (!case_a && r.lpold != -ns.iokph) {
      map_log(concat({"GLOBAL TEST OK TO REMOVE: ", cl_phase_name(r.lpold, r.w, r.g)}));
      ns.iokph = -r.lpold;
    }
    return 0;
  }
  if (p < 0) {
    map_log("NODE POINT META-STABLE");
    suspend_region(r.store);
    return 2;
  }
  map_log(concat({"WHEN TRYING TO ADD: ", cl_phase_name(own, r.w, r.g)}));
  map_log(concat({"GLOBAL EQUILIBRUM WANTS TO ADD: ", cl_phase_name(p, r.w, r.g)}));
  warning_block();
  add = p;
  return 0;
}

// Recording the node. 0 go on with the exits, else the code that ends the
// call (the error state may be set).
i64 record_node(NodeRun& r, bool case_a) {
  Ws w = r.w;
  const double x = cl_value(r.iax > 0 ? r.iax : 1, w);
  // With two or more axes the point is always stored. With one axis it is stored only when it has
  // moved from the last stored position, which avoids doubled points.
  if (cl_axes() >= 2 || std::fabs(ns.alast - x) > 100.0 * kRelativePrecision * std::fabs(ns.alast)) {
    qssave(output_unit(), 1, w, r.g, r.store);
    if (error_pending()) return 2;
  }
  ns.alast = case_a ? cl_value(cl_axes(), w) : x;
  // Without a released axis the point is stored but no node is made; r.node stays 0 and the exits
  // are still laid out.
  if (roptix.released_axis == 0) return 0;
  iqfri(w);
  if (error_pending()) return 2;
  // The node list of the line tracers, with the classic tracer's own node
  // values (at most 8, the collection stops when they are full) and its
  // fixed match tolerance.
  std::array<double, kClassicNodeValues> xb{};
  std::array<double, kClassicNodeValues> yb{};
  i64 n = 0;
  collect_node_values(xb.data(), kClassicNodeValues, n, w);
  if (w[iqpreq(w) + eqw::kStoreSlot] <= 0) return 1;
  // At a node already known no new exits are made. The exit that corresponds to the arriving line
  // is taken off that node instead, since it would trace the same line backwards; the negative
  // record marks a vanishing phase.
  if (const i64 known = matching_node(xb.data(), yb.data(), n, kNodeTolerance, w); known != 0) {
    write_known_node(case_a);
    i64 node = known;
    qbdex(node, r.lpfix, case_a ? r.lpnew : -r.lpold, w);
    if (node == kNoStartPointOfNode) {
      // Without an exit to delete the line arriving here is a duplicate:
      // its region is suspended in both cases.
      suspend_region(r.store);
    }
    return 2;
  }
  // Sets r.node, which store_exit attaches to each start point, so the node must be recorded
  // before the exits are laid out.
  qmjnewnode(r.node, xb.data(), n, w, "QBNPS");
  return error_pending() ? 2 : 0;
}

// The phase statuses and the axis directions must describe the leaving line before this is called.
// That is why the exits below change them, store, and change them back.
void store_exit(NodeRun& r, i64 rec) { qbsseql(kStartPointList, rec, r.node, r.w, r.g); }

// Exits of case A in a diagram with tie-lines in the plane.
i64 exits_in_plane(NodeRun& r) {
  Ws w = r.w;
  w[r.la + axw::kDirection] = roptix.saved_direction;
  for (i64 i = 1; i <= cl_axes(); ++i) axis_direction(i, w) = 0;
  // Codes up to 10 are potentials. The last such axis is taken, and axis 1 when there is none:
  // codes 111 and 1 give axis 2. The leaving lines are all stepped along it.
  i64 ipot = 1;
  for (i64 i = 1; i <= cl_axes(); ++i) {
    if (w[cl_axis(i) + axw::kCode] <= 10) ipot = i;
  }
  axis_direction(ipot, w) = 1;
  roptix.released_axis = ipot;
  set_status(r.lpnew, 3, w);
  set_amount(r.lpnew, 0.0, w);
  roptix.saved_direction = axis_direction(ipot, w);
  i64 ia = 0;
  i64 ie = 0;
  // Each other held phase gives an exit in which it is absent and the new phase is held. Its
  // status and amount are then put back, so the next exit starts from the full node. The loop also
  // picks out the phases whose roles are exchanged below.
  for (const i64 l : chain(w, first_phase(w))) {
    if (l == r.lpnew) ia = l;
    if (status(l, w) == 3 && l != r.lpnew) {
      const double amount = loadr(l + zpw::kAmount, w);
      set_status(l, 0, w);
      set_amount(l, 0.0, w);
      if (!evaluate_axes(w, r.g)) return 2;
      qaxval(w, r.g);
      store_exit(r, l);
      if (error_pending()) return 2;
      set_status(l, 3, w);
      storr(l + zpw::kAmount, w, amount);
      // After a swap by the global test the side without the new phase has not been traced by the
      // arriving line, so it gets an exit as well. Setting f to 1 limits this to one exit.
      if (r.f == 2) {
        set_status(r.lpnew, 0, w);
        store_exit(r, r.lpnew);
        if (error_pending()) return 2;
        r.f = 1;
        set_status(r.lpnew, 3, w);
      }
      ia = l;
    } else if (status(l, w) == 1) {
      if (ie > 0) output_line(" WHY? TWO ENTERED PHASES!");
      ie = l;
    }
  }
  if (ie == 0) {
    map_log(" WHY? NO ENTERED PHASE");
    return 2;
  }
  if (ia == 0) {
    map_log(" WHY? NO PHASE TO SET ENTERED");
    return 2;
  }
  // The last exit exchanges roles: the entered phase is held at zero and a held one entered. The
  // node is recalculated with all axes released, and only then is the former entered phase dropped
  // and the potential axis given back.
  roptix.saved_direction = axis_direction(ipot, w);
  axis_direction(ipot, w) = 0;
  set_status(ie, 3, w);
  set_amount(ie, 0.0, w);
  set_status(ia, 1, w);
  set_amount(ia, 1.0, w);
  qaxval(w, r.g);
  i64 add = 0;
  i64 remove = 0;
  for (int guard = 0; guard < 20; ++guard) {
    if (!iterate(add, remove, w, r.g)) {
      reserr();
      return 2;
    }
    // A proposed set may only duplicate a stable one; qbscs then clears it and the iteration is
    // repeated, at most 20 times. A proposal of the phase just held is accepted, because it is at
    // its limit of stability here.
    if (add > 0 && add != ie) {
      i64 checked = add;
      qbscs(checked, w, r.g);
      reserr();
      if (checked == 0) continue;
    }
    break;
  }
  if (remove != 0 || (add != 0 && add != ie)) return 2;
  if (!evaluate_axes(w, r.g)) return 2;
  set_status(ie, 0, w);
  axis_direction(ipot, w) = 1;
  qaxval(w, r.g);
  store_exit(r, ie);
  // 2 is also the normal end: the arriving line is finished and the leaving lines wait in the
  // start point list.
  return 2;
}

// Exits of case A in an isopleth whose node is not invariant.
i64 exits_isopleth_line(NodeRun& r) {
  // Four lines cross at such a node: either phase is held while the other is absent or entered.
  // Those with the new phase held are stored here; the one with the new phase absent is normally
  // the arriving line.
  Ws w = r.w;
  w[r.la + axw::kDirection] = roptix.saved_direction;
  set_status(r.lpnew, 3, w);
  qaxval(w, r.g);
  if (!error_pending()) qtpini(iqpreq(w), w, r.g);
  if (!error_pending()) qcomix(w, r.g);
  if (error_pending()) return 2;
  set_status(r.lpfix, 0, w);
  i64 add = 0;
  i64 remove = 0;
  iterate(add, remove, w, r.g);
  // The old held phase may be proposed again, since at the node it is just about to become stable.
  // Any other proposal means the exit does not belong to this node.
  if (!clean(add, remove) && !(add == r.lpfix && !error_pending())) {
    reserr();
    return 2;
  }
  reserr();
  store_exit(r, r.lpfix);
  set_status(r.lpfix, 1, w);
  store_exit(r, r.lpfix);
  // A phase put in by the global test means the line did not arrive along the side without it, so
  // that side is stored too.
  if (r.f == 2) {
    set_status(r.lpnew, 0, w);
    set_status(r.lpfix, 3, w);
    store_exit(r, r.lpnew);
    reserr();
  }
  // The fourth line is not stored but left as the current equilibrium, with the new phase entered
  // and the old one still held. Code 4 instead of 2 sets this outcome apart.
  set_status(r.lpnew, 1, w);
  set_status(r.lpfix, 3, w);
  w[r.la + axw::kDirection] = roptix.saved_direction;
  return 4;
}

// Exits of case A at an invariant of an isopleth: one exit per pair of
// phases held at zero amount.
i64 exits_invariant(NodeRun& r) {
  Ws w = r.w;
  w[r.la + axw::kDirection] = 0;
  qaxval(w, r.g);
  // A composition axis is exchanged for a potential axis before the saved direction is given back,
  // so that the exits are stepped along the potential.
  if (cl_axes() >= 2 && w[r.la + axw::kCode] > 10) {
    for (i64 i = 1; i <= cl_axes(); ++i) {
      if (w[cl_axis(i) + axw::kCode] < 10) {
        r.la = cl_axis(i);
        roptix.released_axis = i;
      }
    }
  }
  w[r.la + axw::kDirection] = roptix.saved_direction;
  set_status(r.lpnew, 3, w);
  set_status(r.lpfix, 0, w);
  store_exit(r, r.lpfix);
  if (error_pending()) return 2;
  set_status(r.lpfix, 3, w);
  // Parallel tables: the phase record, the number of exits in which it has taken part, and the
  // amount to return to. The new and the old held phase start at 1 because the exit just stored
  // and the arriving line use that pair.
  std::array<i64, kTableRoom> lok{};
  std::array<i64, kTableRoom> npha{};
  std::array<double, kTableRoom> anar{};
  i64 n = 0;
  for (const i64 l : chain(w, first_phase(w))) {
    if (status(l, w) != 1 && status(l, w) != 3) continue;
    if (n >= kTableRoom) {
      map_log("TOO MANY PHASES");
      return 1;
    }
    const bool pair = l == r.lpnew || l == r.lpfix;
    lok[static_cast<std::size_t>(n)] = l;
    npha[static_cast<std::size_t>(n)] = pair ? 1 : 0;
    anar[static_cast<std::size_t>(n)] = pair ? 0.1 : loadr(l + zpw::kAmount, w);
    set_status(l, 1, w);
    set_amount(l, 1.0, w);
    ++n;
  }
  // Two phases are held at zero amount in each trial, so the axes stay released while the pairs
  // are calculated.
  w[r.la + axw::kDirection] = 0;
  qaxval(w, r.g);
  if (!error_pending()) qtpini(iqpreq(w), w, r.g);
  if (error_pending()) return 2;
  set_status(r.lpfix, 1, w);
  set_amount(r.lpfix, 0.1, w);
  set_status(r.lpnew, 1, w);
  set_amount(r.lpnew, 0.1, w);
  const auto is_pair = [&](i64 a, i64 b) {
    return (a == r.lpnew && b == r.lpfix) || (a == r.lpfix && b == r.lpnew);
  };
  for (i64 i = 0; i < n; ++i) {
    const std::size_t si = static_cast<std::size_t>(i);
    // Each phase is used in at most two pairs. With phases A, B, N, F and the counts 0, 0, 1, 1, a
    // success of A with N gives 1, 0, 2, 1, and N is passed over from then on.
    if (npha[si] == 2) continue;
    set_status(lok[si], 3, w);
    set_amount(lok[si], 0.0, w);
    for (i64 j = i + 1; j < n && npha[si] < 2; ++j) {
      const std::size_t sj = static_cast<std::size_t>(j);
      if (is_pair(lok[si], lok[sj]) || npha[sj] == 2) continue;
      set_status(lok[sj], 3, w);
      set_amount(lok[sj], 0.0, w);
      qtpini(iqpreq(w), w, r.g);
      i64 count = 0;
      i64 apply = 0;
      if (!error_pending()) qnewva(count, apply, 0.0, w, r.g);
      if (!error_pending()) qiniid(w, r.g);
      if (!error_pending()) qcomix(w, r.g);
      if (error_pending()) return 2;
      i64 add = 0;
      i64 remove = 0;
      iterate(add, remove, w, r.g);
      if (!error_pending() && add > 0 && remove == 0) {
        i64 checked = add;
        qbscs(checked, w, r.g);
        if (checked == 0) add = 0;
      }
      // Only a pair that reproduces the node with no change of phases bounds real lines. It gives
      // two exits, each with one of the two absent and the other held.
      if (clean(add, remove)) {
        if (!evaluate_axes(w, r.g)) return 2;
        w[r.la + axw::kDirection] = roptix.saved_direction;
        qaxval(w, r.g);
        set_status(lok[si], 0, w);
        qssave(output_unit(), 1, w, r.g, r.store);
        if (!error_pending()) store_exit(r, lok[si]);
        set_status(lok[si], 3, w);
        set_status(lok[sj], 0, w);
        if (!error_pending()) store_exit(r, lok[sj]);
        // The axis is released again, or the next pair would be calculated with one condition too
        // many.
        w[r.la + axw::kDirection] = 0;
        if (!error_pending()) qaxval(w, r.g);
        if (error_pending()) return 2;
        ++npha[si];
        ++npha[sj];
      }
      reserr();
      // The second phase returns to entered with its kept amount while the first stays held at
      // zero, ready for the next partner.
      set_amount(lok[sj], anar[sj], w);
      set_status(lok[sj], 1, w);
      set_amount(lok[si], 0.0, w);
      set_status(lok[si], 3, w);
    }
    set_status(lok[si], 1, w);
    set_amount(lok[si], anar[si], w);
  }
  return 2;
}

i64 exits_case_a(NodeRun& r) {
  Ws w = r.w;
  set_status(r.lpnew, 1, w);
  roptix.saved_direction = w[r.la + axw::kDirection];
  w[r.la + axw::kDirection] = 0;
  if (mapmod.equilibria_count > 2) {
    output_line(concat({" CALCULATED ", fmt_i(mapmod.equilibria_count, 5), " EQUILIBRIA"}));
    mapmod.equilibria_count = 1;
  }
  --mapmod.line_code;
  qssave(output_unit(), mapmod.line_code, w, r.g, r.store);
  if (!error_pending()) qssave(output_unit(), 1, w, r.g, r.store);
  if (error_pending()) return 2;
  // The exits need a direction other than zero, so the number of the released axis, or 1, stands
  // in.
  if (roptix.saved_direction == 0) {
    roptix.saved_direction = roptix.released_axis;
    if (roptix.saved_direction == 0) roptix.saved_direction = roptix.released_axis = 1;
  }
  if (qdtyp.kind != 1) return exits_in_plane(r);
  iqfri(w);
  if (error_pending()) return 2;
  // The phase rule: no freedom is left when the free potentials not fixed by conditions equal the
  // phases in the set. Four potentials less one condition with three phases is an invariant; with
  // two phases it is not.
  if (qkod.free_potentials - qkod.potential_conditions != qkod.phases_in_set)
    return exits_isopleth_line(r);
  return exits_invariant(r);
}

// Case B exits.
i64 exits_case_b(NodeRun& r) {
  // The vanished phase is taken out and the set tested. If that does not converge, the axis is
  // released and the remaining phases are held in turn until one gives an equilibrium.
  Ws w = r.w;
  set_status(r.lpold, 0, w);
  qcomix(w, r.g);
  if (error_pending()) return 2;
  i64 add = 0;
  i64 remove = 0;
  const bool ok = iterate(add, remove, w, r.g);
  if (ok && remove == 0 && (add == 0 || add == r.lpold)) {
    reserr();
    store_exit(r, r.lpold);
  } else if (!ok) {
    reserr();
    w[r.la + axw::kDirection] = 0;
    qaxval(w, r.g);
    if (!error_pending()) qtpini(iqpreq(w), w, r.g);
    if (!error_pending()) qcomix(w, r.g);
    reserr();
    i64 accepted = 0;
    for (const i64 l : chain(w, first_phase(w))) {
      if (accepted != 0) break;
      if (l == r.lpold || status(l, w) != 0) continue;
      set_status(l, 3, w);
      const bool done = iterate(add, remove, w, r.g);
      if (done && remove == 0 && add != r.lpold) {
        if (add <= 0) {
          accepted = l;
          break;
        }
        // One change of candidate is followed: the proposed phase is held instead and must then
        // give a clean result, else the search goes on along the chain.
        const i64 k = add;
        set_status(l, 0, w);
        set_status(k, 3, w);
        if (iterate(add, remove, w, r.g) && add == 0 && remove == 0) {
          accepted = k;
          break;
        }
        reserr();
        set_status(k, 0, w);
        continue;
      }
      reserr();
      set_status(l, 0, w);
    }
    if (accepted == 0) return 3;
    set_status(accepted, 1, w);
    w[r.la + axw::kDirection] = roptix.saved_direction;
    store_exit(r, 0);
  }
  if (qdtyp.kind == 1) {
    set_status(r.lpold, 3, w);
    qaxval(w, r.g);
    if (!error_pending()) qcomix(w, r.g);
    const i64 other =
        find_in_chain(w, first_phase(w), [&](i64 l) { return l != r.lpold && status(l, w) == 3; });
    // In an isopleth the arriving line also holds another phase. The vanished phase is now held in
    // its place, and the other gives two exits, one absent and one entered.
    if (other == 0) return 2;
    set_status(other, 0, w);
    iterate(add, remove, w, r.g);
    if (!clean(add, remove) && !(add == other && !error_pending())) return 2;
    store_exit(r, other);
    set_status(other, 1, w);
    store_exit(r, 0);
  }
  return 2;
}

// The released axis when a composition axis was stepped: the first
// potential axis.
void axis_choice(NodeRun& r) {
  // Codes above 10 are composition axes. Stepping axis 1 with code 111 beside axis 2 with code 1
  // releases axis 2, which qbnps reports by adding 20 to the mode.
  if (cl_axes() < 2 || r.w[r.la + axw::kCode] <= 10) return;
  for (i64 i = 1; i <= cl_axes(); ++i) {
    if (r.w[cl_axis(i) + axw::kCode] < 10) {
      roptix.released_axis = i;
      r.la = cl_axis(i);
      return;
    }
  }
}

// The node taken, in case A (a phase appears) or case B (one vanishes):
// the axis choice, the released axis given back its direction and the axes
// applied, the phase entered (case A) or stable again (case B), the node
// recorded and its exits laid out.
i64 take_node(NodeRun& r, bool case_a) {
  Ws w = r.w;
  axis_choice(r);
  if (case_a) iqfri(w);
  w[r.la + axw::kDirection] = roptix.saved_direction;
  qaxval(w, r.g);
  if (!error_pending()) qtpini(iqpreq(w), w, r.g);
  if (error_pending()) return 2;
  if (case_a) {
    set_status(r.lpnew, 0, w);
  } else {
    set_status(r.lpold, 1, w);
  }
  // A code other than 0 ends the call before any exit is laid out, as for a known node. A pending
  // error without a code becomes 2.
  const i64 recorded = record_node(r, case_a);
  if (recorded != 0 || error_pending()) return recorded == 0 ? 2 : recorded;
  return case_a ? exits_case_a(r) : exits_case_b(r);
}

// Brings back the axis values and direction on entry and takes the new phase out, so that the
// caller can go on from there with code 3. After a swap by the global test the answer is 2
// instead.
i64 node_failed(NodeRun& r) {
  restore_axes(r);
  r.w[r.la + axw::kDirection] = roptix.saved_direction;
  if (r.lpnew > 0) set_status(r.lpnew, 0, r.w);
  qaxval(r.w, r.g);
  if (r.f == 2) {
    map_log("FAILED TO CALCULATE NEW NODE POINT.");
    return 2;
  }
  return 3;
}

i64 case_a(NodeRun& r) {
  Ws w = r.w;
  // The direction is saved before it is cleared. Holding the phase at zero amount takes the place
  // of the released axis condition, so the number of conditions still fits.
  roptix.saved_direction = w[r.la + axw::kDirection];
  w[r.la + axw::kDirection] = 0;
  qaxval(w, r.g);
  if (!error_pending()) qcomix(w, r.g);
  if (error_pending()) return 2;
  ns.jump = 0;
  i64 tries = 0;
  bool log_retry = false;
  for (int guard = 0; guard < 100; ++guard) {
    set_status(r.lpnew, 3, w);
    set_amount(r.lpnew, 0.0, w);
    i64 flag = 0;
    qbrtph(iqpreq(w), flag, w, r.g);
    reserr();
    for (;;) {
      i64 add = 0;
      i64 remove = 0;
      const bool ok = iterate(add, remove, w, r.g);
      if (!ok || add > 0 || remove > 0) {
        if (!ok || add < 1) {
          reserr();
          return node_failed(r);
        }
        i64 checked = add;
        qbscs(checked, w, r.g);
        reserr();
        if (checked == 0) continue;
        ++tries;
        // One other phase may take over and the calculation starts afresh with it; a second such
        // proposal gives the node up.
        if (tries < 2) {
          set_status(r.lpnew, 0, w);
          r.lpnew = add;
          break;
        }
        if (r.f == 2) {
          map_log("FAILED TO CALCULATE NEW NODE POINT.");
          return 2;
        }
        set_status(r.lpnew, 0, w);
        r.lpnew = add;
        return node_failed(r);
      }
      if (!evaluate_axes(w, r.g)) return 2;
      bool again = false;
      if (jump_too_long(r, again)) {
        if (again && !log_retry) {
          log_retry = true;
          continue;
        }
        return node_failed(r);
      }
      i64 other = 0;
      const i64 code = global_test(r, true, other);
      if (code != 0) return code;
      if (other > 0) {
        set_status(r.lpnew, 0, w);
        r.lpnew = other;
        // The phase named by the global test replaces the first one. Value 2 lifts the jump
        // limits, as the true node may lie well back along the line.
        r.f = 2;
        break;
      }
      // The line arrived beyond the point where the global phase should have appeared, so its
      // region is suspended before the node is taken.
      if (r.f == 2) suspend_region(r.store);
      const double x = cl_value(r.iax, w);
      const double before = ns.axsav[static_cast<std::size_t>(r.iax - 1)];
      if (std::fabs(r.dstep) > 0.0 && r.iax > 0 && r.f == 0 && std::fabs(x - before) > 2.0 * std::fabs(r.dstep)) {
        if (++ns.jump > 2) return node_failed(r);
        map_log("TOO LONG JUMP IN AXIS, TRYING AGAIN");
        i64 mark = 0;
        qbstlj(mark);
      }
      return take_node(r, true);
    }
  }
  return node_failed(r);
}

i64 case_b(NodeRun& r) {
  Ws w = r.w;
  roptix.saved_direction = w[r.la + axw::kDirection];
  w[r.la + axw::kDirection] = 0;
  qaxval(w, r.g);
  if (!error_pending()) qcomix(w, r.g);
  if (error_pending()) return 2;
  // Kept for the case that another phase appears first: the vanishing phase is then entered again
  // with its former amount and change.
  const double amount = loadr(r.lpold + zpw::kAmount, w);
  const double second = loadr(r.lpold + zpw::kAmountChange, w);
  set_status(r.lpold, 3, w);
  i64 flag = 0;
  qbrtph(iqpreq(w), flag, w, r.g);
  reserr();
  const auto fail = [&]() {
    restore_axes(r);
    w[r.la + axw::kDirection] = roptix.saved_direction;
    set_status(r.lpold, 0, w);
    qaxval(w, r.g);
    return i64{3};
  };
  for (int guard = 0; guard < 100; ++guard) {
    i64 add = 0;
    i64 remove = 0;
    if (!iterate(add, remove, w, r.g)) {
      reserr();
      return fail();
    }
    if (add > 0 && remove == 0) {
      i64 checked = add;
      qbscs(checked, w, r.g);
      reserr();
      if (checked == 0) continue;
    }
    if (add > 0) {
      // The phase that wants to appear takes over.
      w[r.la + axw::kDirection] = roptix.saved_direction;
      set_status(r.lpold, 1, w);
      storr(r.lpold + zpw::kAmount, w, amount);
      storr(r.lpold + zpw::kAmountChange, w, second);
      // case_a saves and clears the axis direction itself, so it had to be given back first;
      // otherwise 0 would be saved. Clearing lpold tells the caller that the node is one where a
      // phase appears.
      r.lpnew = add;
      r.lpold = 0;
      return case_a(r);
    }
    if (!evaluate_axes(w, r.g)) return 2;
    for (i64 i = 1; i <= cl_axes(); ++i) {
      const double v = cl_value(i, w);
      if (qdtyp.kind != 1 && r.f == 0 && cl_linear(i, w) &&
          std::fabs(v - qaucu.axis_values[i]) > 2.0 * qaspax.increment(i)) {
        map_log("TOO LONG JUMP");
        i64 mark = 0;
        qbstlj(mark);
        return fail();
      }
      qaucu.axis_values[i] = v;
    }
    i64 other = 0;
    const i64 code = global_test(r, false, other);
    if (code != 0) return code;
    if (other > 0) {
      if (r.lpnew > 0) set_status(r.lpnew, 0, w);
      r.lpnew = other;
      r.f = 2;
      continue;
    }
    const double x = cl_value(r.iax, w);
    const double before = ns.axsav[static_cast<std::size_t>(r.iax - 1)];
    const double s = static_cast<double>(roptix.saved_direction);
    // The node must lie within two steps of the value on entry and not before the start of the
    // step. With 800 on entry, a step of 10 and direction 1, 790 to 820 is accepted; 785 gives 10
    // - 800 + 785 = -5 and fails.
    if (r.f != 1 && std::fabs(r.dstep) > 0.0 && r.iax > 0 &&
        (std::fabs(x - before) > 2.0 * std::fabs(r.dstep) || s * (r.dstep - before + x) < -1e-12)) {
      return fail();
    }
    return take_node(r, false);
  }
  return fail();
}

}  // namespace

// On entry mode is the number of the stepped axis, negative to relax the jump tests. On return it
// is a result code, with ten times the released axis added when that is another one: 22 is code 2
// with axis 2 released.
void qbnps(i64& mode, double dstep, i64& lpnew, i64& lpold, Ws store, Ws w, Ws g) {
  roptix.phase_record = lpnew != 0 ? lpnew : lpold;
  NodeRun r{.lpnew = lpnew, .lpold = lpold, .dstep = dstep, .store = store, .w = w, .g = g};
  r.iax = std::llabs(mode);
  roptix.released_axis = r.iax;
  r.f = mode < 0 ? 1 : 0;
  r.la = cl_axis(r.iax > 0 ? r.iax : 1);
  const i64 passed = r.iax;
  mode = 1;
  // An appearing phase takes precedence; the caller's lpold is cleared too, so just one of the two
  // cases runs.
  if (lpnew > 0) lpold = 0;
  if (r.iax != 0) {
    for (const i64 l : chain(w, first_phase(w))) {
      if (l != lpnew && l != lpold && status(l, w) == 3) {
        r.lpfix = l;
        break;
      }
    }
    // A line along a named axis must hold a phase at zero amount. Without one no node can be laid
    // out, and code 3 is returned with the equilibrium unchanged.
    if (r.lpfix == 0) {
      mode = 3;
      return;
    }
  }
  // Taken before either case runs, because both overwrite axis_values while they test the jumps.
  for (i64 i = 1; i <= cl_axes(); ++i)
    ns.axsav[static_cast<std::size_t>(i - 1)] = qaucu.axis_values[i];
  if (lpold != 0) {
    mode = case_b(r);
  } else if (lpnew != 0) {
    mode = case_a(r);
  } else {
    return;
  }
  // Errors do not leave this function: they are logged and cleared. A full start point list keeps
  // the code of the case, while other errors turn it into 2.
  if (error_pending()) {
    i64 code = 0;
    sg2err(code);
    reserr();
    if (code == 1006) {
      map_log("TRYING TO STORE TOO MANY START POINTS");
    } else {
      map_log(concat({"ERROR CODE ", fmt_i(code, 6)}));
      mode = 2;
    }
  }
  if (roptix.released_axis != passed && roptix.released_axis > 0) mode += 10 * roptix.released_axis;
}

ClassicNodeState& classic_node_state() {
  // Built at the first call, so the reference ns above can be bound during start-up in whatever
  // order the files are initialised.
  static ClassicNodeState state;
  return state;
}

// Assigns into the same object, so the reference ns stays valid.
void reset_classic_nodes() { classic_node_state() = ClassicNodeState{}; }

}  // namespace vn
