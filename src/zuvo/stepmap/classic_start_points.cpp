// Start points of the classic tracer: from each initial equilibrium of
// list 2 a step along one axis until the stable phase set changes, the
// phase concerned held at zero amount so that the point lands on the
// boundary, and that point stored in list 3 with the directions in which
// its line is to be followed. With global minimisation a search over
// twelve default positions of the two axes may come first.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "bridge/bridge.hpp"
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
#include "zuvo/global/outside_services.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/classic_step.hpp"
#include "zuvo/stepmap/classic_tracer.hpp"
#include "zuvo/stepmap/classic_tracer_state.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_start_points.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"
#include "zuvo/stepmap/stepping_start_points.hpp"

namespace vn {

namespace {

constexpr i64 kInitialList = 2;
constexpr i64 kMostRequeues = 20;
constexpr i64 kMostBoundaryTries = 4;
// Bound of the initial equilibria taken in one call (re-queues add more).
constexpr i64 kMostInitial = 10000;
// Bound of the calculations along one initial equilibrium.
constexpr i64 kMostSteps = 2000;
// Bound of the repeated iterations asked for by the global test (2009).
constexpr i64 kMostGlobalRetries = 20;

// Kept between calls.
struct StartState {
  i64 noadd = 0;
  std::array<i64, kStartPointPhases> lphstp{};
  i64 nlphstp = 0;
};
StartState st;

i64 status(i64 l, Ws w) { return w[l + zpw::kStatus]; }
void hold(i64 l, Ws w) {
  w[l + zpw::kStatus] = 3;
  storr(l + zpw::kAmount, w, 0.0);
  storr(l + zpw::kAmountChange, w, 0.0);
}

bool prepare(Ws w, Ws g) { return cl_prepare(iqpreq(w), true, w, g); }

bool iterate(i64& add, i64& remove, Ws w, Ws g) {
  w[iqpreq(w) + eqw::kIterations] = 0;
  i64 counter = 0;
  i64 flag = 1;
  add = -17;
  remove = 0;
  qthiss(1, counter, flag, add, remove, w, g);
  if (add < 0) add = 0;
  return !error_pending();
}

double mx(i64 i) { return qaspax.maximum(i); }
double mn(i64 i) { return qaspax.minimum(i); }
double inc(i64 i) { return qaspax.increment(i); }

struct Call {
  Ws store;
  Ws w;
  Ws g;
  bool added = false;
  bool header = false;
  bool first = true;
  i64 n = 0;  // start points made
  i64 processed = 0;
  i64 requeued = 0;
  // The re-queue count when the previous initial equilibrium was taken: a
  // chain of re-queues goes on counting only while each one re-queues.
  i64 requeued_at_load = 0;
  i64 last_error = 0;
  i64 changes = 0;             // phase changes met at boundaries
  bool defaults_ran = false;   // qormal1 holds this call's axis values
};

i64 mixing_count(i64 l, Ws w) { return w[l + zpw::kMatrixDimension] - w[l + zpw::kSublattices]; }
i64 axis_code(i64 i, Ws w) { return w[cl_axis(i) + axw::kCode]; }

void release(i64 l, Ws w) {
  w[l + zpw::kStatus] = 0;
  storr(l + zpw::kDrivingForce, w, -1e-4);
  storr(l + zpw::kAmount, w, 0.0);
}

// The axis quantity of axis i in phase record l into the axis value; the
// lines that explain an unsuitable axis condition when it has none.
bool value_in_phase(i64 i, i64 l, Ws w, Ws g) {
  double v = 0.0;
  qbbpcc(l, w[cl_axis(i) + axw::kCondition], v, w, g);
  if (error_pending()) {
    const i64 out = output_unit();
    unit_write_line(out, concat({" THE CONDITION ON AXIS ", fmt_i(i, 2), " IS NOT SUITABLE FOR",
                                 " PHASE DIAGRAM CALCULATION."}));
    unit_write_line(out, concat({" PLEASE USE A", " NORMALIZED QUANTITY AND NOT ONE THAT", " DEPEND ON THE SIZE"}));
    unit_write_line(out, " OF THE SYSTEM.");
    return false;
  }
  cl_set_value(i, v, w);
  return true;
}

void searching_header(Call& c) {
  if (c.header) return;
  c.header = true;
  output_line("");
  output_line(" SEARCHING FOR ZERO PHASE FRACTION LINES");
  if (!c.added) st.noadd = 2;
}

// Default positions of axes 1 and 2 (k = 1..12) and the direction codes
// stored with them when default initial equilibria are asked for.
void position(i64 k, double& x1, double& x2) {
  const double lo1 = mn(1), hi1 = mx(1), in1 = inc(1);
  const double lo2 = mn(2), hi2 = mx(2), in2 = inc(2);
  switch (k) {
    case 1: x1 = lo1 + 0.1 * in1; x2 = lo2 + 0.1 * in2; break;
    case 2: case 6: case 9: x1 = 0.31 * (2 * lo1 + hi1); break;
    case 3: case 7: case 10: x1 = 0.31 * (2 * hi1 + lo1); break;
    case 4: x1 = hi1 - 0.2 * in1; break;
    case 5: x1 = lo1 + 0.01 * in1; x2 = 0.31 * (2 * lo2 + hi2); break;
    case 8: x1 = lo1 + 0.01 * in1; x2 = 0.31 * (2 * hi2 + lo2); break;
    case 11: x1 = lo1 + in1; x2 = hi2 - 2 * in2; break;
    case 12: x1 = hi1 - in1; break;
    default: break;
  }
}
std::array<i64, 2> position_codes(i64 k) {
  switch (k) {
    case 1: return {1001, 1002};
    case 4: return {-1, 1002};
    case 6: return {-1, -2};
    case 8: return {1, 2};
    case 11: return {-1002, 1001};
    case 12: return {-1, -1002};
    default: return {0, 0};
  }
}

// The global search over the default positions; false on the failure end.
bool default_positions(Call& c, bool def) {
  Ws w = c.w;
  Ws g = c.g;
  qormal1.added = 0;
  qormal1.axis1 = axis_kept_value(1, w, g);
  if (!error_pending()) qormal1.axis2 = axis_kept_value(2, w, g);
  if (error_pending()) return false;
  c.defaults_ran = true;
  const bool global_off = !global_minimisation_allowed(w);
  if (global_off && def) {
    st2err(kNoInitialEquilibrium, "QMPSTE", "NO INITIAL EQUILIBRIUM");
    st.noadd = -1;
    return false;
  }
  const bool run = !global_off && !(cl_axes() >= 3) && mapmod.start_points_made != 1;
  if (!global_off && cl_axes() >= 3) map_log("DEFAULT START POINTS ONLY WITH 2 AXIS");
  for (int round = 0; run && round < 2; ++round) {
    unit_write(output_unit(), def ? " GENERATING EXTRA MANY GLOBAL DEFAULT START POINTS"
                                  : " GLOBAL SEARCH FOR MISCIBILITY GAPS");
    axis_direction(1, w) = 1;
    axis_direction(2, w) = 1;
    bool g_flag = false;
    i64 stored = 0;
    double x1 = cl_value(1, w);
    double x2 = cl_value(2, w);
    for (i64 k = 1; k <= 12; ++k) {
      position(k, x1, x2);
      cl_set_value(1, x1, w);
      cl_set_value(2, x2, w);
      for (const i64 l : chain(w, w[iqpreq(w) + eqw::kPhases])) qgdyf(l, w, g);
      reserr();
      if (!prepare(w, g)) return false;
      NewPhaseList newphl;
      qmjbsv1(0, 0, newphl.words(), w, g);
      bool ok = !error_pending();
      if (ok && newphl.count() > 0) g_flag = true;
      for (int t = 0; !ok && t < 3; ++t) {
        reserr();
        i64 result = 0;
        qequil(0, result, w, g);
        if (error_pending()) {
          reserr();
          break;
        }
        newphl.clear();
        qmjbsv1(10, 0, newphl.words(), w, g);
        i64 e = 0;
        sg2err(e);
        if (e == 0) {
          ok = true;
          if (newphl.record() != 0) g_flag = true;
        } else if (e != kNotGlobal) {
          reserr();
          map_log(concat({"ERROR ", fmt_i(e, 6)}));
          break;
        }
      }
      reserr();
      if (!ok) continue;
      unit_write(output_unit(), fmt_i(k, 3));
      if (def) {
        for (const i64 code : position_codes(k)) {
          if (code == 0) continue;
          qbseql(kInitialList, code, w, g);
          if (error_pending()) {
            reserr();
          } else {
            ++stored;
          }
        }
      }
    }
    output_line("");
    mapmod.start_points_made = 1;
    if (!g_flag) {
      if (def) {
        output_line("");
        output_line(concat({" NUMBER OF START POINTS GENERATED: ", fmt_i(stored, 2)}));
      }
      break;
    }
    if (!def) break;
    qstdel(kInitialList, -1, w);
    reserr();
    output_line("");
    output_line(" NEW COMPOSITION SETS CREATED, NEW START POINTS NEEDED");
  }
  cl_set_value(1, qormal1.axis1, w);
  cl_set_value(2, qormal1.axis2, w);
  axis_direction(1, w) = 1;
  axis_direction(2, w) = 1;
  qaxval(w, g);
  if (!error_pending()) qtpini(iqpreq(w), w, g);
  reserr();
  return true;
}

// Re-queues the current equilibrium as an initial equilibrium with code k.
void requeue(Call& c, i64 d, i64 s, i64 k) {
  Ws w = c.w;
  if (++c.requeued >= kMostRequeues) {
    c.requeued = 0;
    return;
  }
  const i64 before = axis_direction(d, w);
  if (before == 0) axis_direction(d, w) = s;
  qaxval(w, c.g);
  if (!error_pending()) qbseql(kInitialList, k, w, c.g);
  reserr();
  axis_direction(d, w) = before;
  qaxval(w, c.g);
  reserr();
}

// Stores one start point with the given code; false (after "TOO MANY
// START POINTS") when the store is full.
bool store_one(i64 code, Ws w, Ws g) {
  qsseql(kStartPointList, code, w, g);
  if (!error_pending()) return true;
  reserr();
  map_log("TOO MANY START POINTS");
  return false;
}

// Switches off one active axis for a phase held at zero amount: the first
// with a code above 10, else the last potential one.
void switch_off_one(Ws w) {
  i64 off = 0;
  for (i64 i = 1; i <= cl_axes() && off == 0; ++i) {
    if (axis_direction(i, w) != 0 && axis_code(i, w) > 10) off = i;
  }
  for (i64 i = 1; i <= cl_axes() && off == 0; ++i) {
    if (axis_direction(i, w) != 0 && axis_code(i, w) < 10) off = i;
  }
  for (i64 i = cl_axes(); i >= 1 && off == 0; --i) {
    if (axis_direction(i, w) != 0 && axis_code(i, w) < 10) off = i;
  }
  if (off > 0) axis_direction(off, w) = 0;
}

// The last axis whose code is below 10, else axis 1.
i64 last_potential_axis(Ws w) {
  i64 a = 1;
  for (i64 i = 1; i <= cl_axes(); ++i) {
    if (axis_code(i, w) < 10) a = i;
  }
  return a;
}

enum class Stored { Done, Next, End };

// Stores the start points of the point in hand along the free axis (the
// axis of the boundary just found at value xb, when at_boundary).
Stored store_points(Call& c, i64 free, double xb, bool at_boundary) {
  Ws w = c.w;
  Ws g = c.g;
  for (i64 i = 1; i <= cl_axes(); ++i) {
    if (i != free && axis_direction(i, w) != 0) axis_direction(i, w) = 0;
  }
  qaxval(w, g);
  iqfri(w);
  if (error_pending()) return Stored::End;
  const i64 e =
      qdtyp.potential_axes + qkod.free_potentials - qkod.potential_conditions - qkod.phases_in_set;
  if (free >= 1 && e > 0) {
    if (at_boundary) {
      cl_set_value(free, xb, w);
    } else if (!cl_evaluate_axis(free, w, g)) {
      return Stored::End;
    }
    for (const i64 dir : {1, -1}) {
      axis_direction(free, w) = dir;
      if (!store_one(0, w, g)) return Stored::End;
    }
    c.n += 2;
    st.nlphstp = cl_positive_records(st.lphstp, w);
    return Stored::Done;
  }
  const i64 eq = iqpreq(w);
  i64 noted = 0;  // the held record with the largest mixing count
  i64 last = 0;   // the last held record
  i64 e1 = 0;     // the phase left stable
  if (qdtyp.kind == 1) {
    if (free < 1) free = last_potential_axis(w);
    for (const i64 l : chain(w, w[eq + eqw::kPhases])) {
      if (status(l, w) == 1) e1 = l;
      if (status(l, w) != 3) continue;
      if (noted == 0 || mixing_count(l, w) > mixing_count(noted, w)) noted = l;
      last = l;
      if (c.changes > 1) release(l, w);
      for (const i64 dir : {1, -1}) {
        axis_direction(free, w) = dir;
        if (!store_one(0, w, g)) return Stored::End;
        ++c.n;
      }
      w[l + zpw::kStatus] = 3;
      storr(l + zpw::kDrivingForce, w, 0.0);
    }
  } else {
    // The stable record with the largest mixing count stays free; every
    // other one is held and takes one axis with it.
    for (const i64 l : chain(w, w[eq + eqw::kPhases])) {
      if (status(l, w) != 1) continue;
      if (e1 == 0 || mixing_count(l, w) >= mixing_count(e1, w)) {
        if (e1 > 0) {
          hold(e1, w);
          switch_off_one(w);
        }
        e1 = l;
      } else {
        hold(l, w);
        switch_off_one(w);
      }
    }
    if (e1 == 0) return Stored::Next;
    if (free < 1 || axis_direction(free, w) == 0) free = last_potential_axis(w);
    if (!value_in_phase(free, e1, w, g)) return Stored::End;
    axis_direction(free, w) = 1;
    qaxval(w, g);
    if (error_pending() || !store_one(0, w, g)) return Stored::End;
    axis_direction(free, w) = 0;
    i64 stable = 0;  // the stable record met on the walk
    for (i64 l = w[eq + eqw::kPhases]; l > 0; l = w[l]) {
      if (status(l, w) == 1 && l != stable) {
        if (stable == 0) {
          stable = l;
          continue;
        }
        // A second stable record: the one with the smaller mixing count
        // (the earlier on a tie) is held in place of the other, and the
        // walk goes on from the record just held.
        const bool hold_this = mixing_count(l, w) < mixing_count(stable, w);
        const i64 held = hold_this ? l : stable;
        stable = hold_this ? stable : l;
        e1 = stable;
        hold(held, w);
        l = held;
      }
      if (status(l, w) != 3) continue;
      if (noted == 0 || mixing_count(l, w) > mixing_count(noted, w)) noted = l;
      last = l;
      i64 add = 0;
      i64 remove = 0;
      if (!prepare(w, g) || !iterate(add, remove, w, g)) {
        reserr();
        continue;
      }
      release(l, w);
      axis_direction(free, w) = 1;
      if (!cl_evaluate_axis(free, w, g)) return Stored::End;
      if (!store_one(l, w, g)) return Stored::End;
      ++c.n;
      w[l + zpw::kStatus] = 3;
      storr(l + zpw::kDrivingForce, w, 0.0);
      axis_direction(free, w) = 0;
    }
  }
  // The last start point: the held phase with the most mixing made
  // stable and the stable one held, released along the free axis.
  const i64 made_stable = noted != 0 ? noted : last;
  if (made_stable == 0 || e1 == 0) return Stored::Done;
  w[made_stable + zpw::kStatus] = 1;
  storr(made_stable + zpw::kAmount, w, 1.0);
  hold(e1, w);
  axis_direction(free, w) = 0;
  i64 add = 0;
  i64 remove = 0;
  if (!prepare(w, g) || !iterate(add, remove, w, g)) return Stored::Next;
  w[e1 + zpw::kStatus] = 0;
  axis_direction(free, w) = 1;
  if (!cl_evaluate_axis(free, w, g)) return Stored::End;
  if (!store_one(e1, w, g)) return Stored::End;
  ++c.n;
  return Stored::Done;
}

enum class Next { Line, Skip, End, EndOfList, Return };

Next stored_next(Stored r) {
  if (r == Stored::End) return Next::End;
  return Next::Line;
}

// The global test of a point without a phase change (2009 iterates the
// point again, 2008 re-queues the initial equilibrium after new
// composition sets). Answers Pass, Change (a phase changes after all),
// Requeued or Failed.
enum class Global { Pass, Change, Requeued, Failed };
Global global_test(Call& c, i64& add, i64& remove, i64 d, i64 s, i64 k) {
  Ws w = c.w;
  Ws g = c.g;
  if (!global_minimisation_allowed(w)) return Global::Pass;
  for (i64 tries = 0;; ++tries) {
    NewPhaseList newphl;
    qmjbsv1(10, 0, newphl.words(), w, g);
    i64 e = 0;
    sg2err(e);
    if (e == 0) return Global::Pass;
    reserr();
    if (e == kNotGlobal && tries < kMostGlobalRetries) {
      if (!iterate(add, remove, w, g)) return Global::Failed;
      if (add > 0 || remove > 0) return Global::Change;
      continue;
    }
    if (e != kNewSets) return Global::Failed;
    // New composition sets were made: the initial equilibrium is taken
    // again from the axis values kept at the default positions of this
    // call (or its own values when those did not run).
    if (c.defaults_ran) {
      cl_set_value(1, qormal1.axis1, w);
      cl_set_value(2, qormal1.axis2, w);
    }
    axis_direction(1, w) = 1;
    axis_direction(2, w) = 1;
    qaxval(w, g);
    reserr();
    requeue(c, d, s, k);
    c.first = true;
    return Global::Requeued;
  }
}

// The start point built directly from a point with as many stable phases
// as a line needs: every stable phase but the free one held at zero
// amount, one axis released for each. Answers a Next, or Skip when the
// point must be stepped on instead.
Next direct_start_point(Call& c, i64 d, i64 s, i64 k, double f, bool searching) {
  Ws w = c.w;
  Ws g = c.g;
  const i64 eq = iqpreq(w);
  if (searching) {
    const double x = cl_value(d, w);
    const double nx = cl_linear(d, w) ? x + s * f * inc(d) : x * std::pow(inc(d), static_cast<double>(s));
    if (nx > mn(d) && nx < mx(d)) {
      cl_set_value(d, nx, w);
      requeue(c, d, s, k);
      cl_set_value(d, x, w);
      qaxval(w, g);
      reserr();
    }
  }
  i64 free = eq;
  qbnfz(free, w);
  if (free > 0 && mixing_count(free, w) <= 0) free = 0;
  if (free == 0) {
    for (const i64 l : chain(w, w[eq + eqw::kPhases])) {
      if (status(l, w) == 1 && (free == 0 || mixing_count(l, w) > mixing_count(free, w))) free = l;
    }
  }
  if (free == 0) return Next::Skip;
  i64 held = 0;
  for (const i64 l : chain(w, w[eq + eqw::kPhases])) {
    if (status(l, w) != 1 || l == free) continue;
    hold(l, w);
    ++held;
  }
  for (i64 i = 1; i <= cl_axes(); ++i) {
    if (!value_in_phase(i, free, w, g)) return Next::End;
    if (held > 0) {
      axis_direction(i, w) = 0;
      --held;
    }
  }
  if (held > 0) {
    st2err(99999, "QMPSTE", "AXIS AND FIXED PHASES WRONG");
    return Next::Return;
  }
  i64 add = 0;
  i64 remove = 0;
  if (!prepare(w, g) || !iterate(add, remove, w, g) || add > 0 || remove > 0) {
    reserr();
    return Next::Skip;
  }
  for (i64 i = 1; i <= cl_axes(); ++i) {
    if (!cl_evaluate_axis(i, w, g)) return Next::End;
  }
  i64 free_axis = 0;
  for (i64 i = 1; i <= cl_axes(); ++i) {
    const bool active = axis_direction(i, w) != 0;
    if (free_axis > 0 && active && axis_code(i, w) > 10) {
      axis_direction(i, w) = 0;
      continue;
    }
    if (axis_code(i, w) <= 10 || active) free_axis = i;
  }
  if (free_axis == 0) free_axis = 1;
  return stored_next(store_points(c, free_axis, 0.0, false));
}

// One initial equilibrium: steps along its axis to a boundary and stores
// the start points there.
Next one_initial(Call& c) {
  Ws w = c.w;
  Ws g = c.g;
  i64 k = 0;
  i64 position_word = 0;
  qstloa(kInitialList, k, position_word, w, g);
  if (error_pending()) return Next::End;
  if (position_word == 0) return Next::EndOfList;
  if (c.requeued == c.requeued_at_load) c.requeued = 0;
  c.requeued_at_load = c.requeued;
  if (!c.added) searching_header(c);
  qstdel(kInitialList, 0, w);
  ++c.processed;
  const i64 a = std::llabs(k);
  const bool searching = a > 1000;
  i64 d = a > 2000 ? a - 2000 : (a > 1000 ? a - 1000 : a);
  if (d > cl_axes()) d = 0;
  i64 s = k > 0 ? 1 : -1;
  for (i64 j = 1; j <= cl_axes(); ++j) {
    double v = 0.0;
    qcncal(v, w[cl_axis(j) + axw::kCondition], w, g);
    if (error_pending()) return Next::End;
    cl_set_value(j, v, w);
    if (v + 1e-8 < mn(j) || v - 1e-8 > mx(j)) {
      map_log("INITIAL EQUILIBRIUM OUTSIDE AXIS LIMITS");
      return Next::Skip;
    }
    if (d == 0 && w[cl_axis(j) + axw::kCode] < 10) {
      d = j;
    } else {
      axis_direction(j, w) = -2;
    }
  }
  if (d == 0) d = 1;
  const double x0 = cl_value(d, w);
  axis_direction(d, w) = 1;
  const double f = w[cl_axis(d) + axw::kCode] == 1 ? 4.0 : 1.0;
  bool turned = false;
  bool step_flag = a > 2000;
  i64 finished = 0;
  for (i64 pass = 0; pass < kMostSteps; ++pass) {
    if (!prepare(w, g)) return Next::End;
    if (iqfri(w) != 0) {
      qwacnd(output_unit(), w, g);
      st1err(1677, "QMPSTE", "INCOMPATIBLE CONDITIONS AND AXIS CONDITIONS");
      return Next::End;
    }
    i64 add = 0;
    i64 remove = 0;
    if (!iterate(add, remove, w, g)) return Next::Line;
    if (c.first) {
      iqfri(w);
      i64 u = 1;
      for (i64 i = 1; i <= cl_axes(); ++i) {
        if (w[cl_axis(i) + axw::kCode] > 10) ++u;
      }
      const i64 h = qkod.free_potentials - qkod.fixed_phases - qkod.potential_conditions;
      if (h > u) {
        qdtyp.kind = 1;
        c.changes = 0;
        if (cl_axes() != 2) {
          st2err(1123, "QMPSTE", "FOR ISOPLETS MAXIMUM TWO AXIS");
          return Next::End;
        }
        if (c.n == 0) output_line("TIE-LINES NOT IN THE PLANE OF CALCULATION");
        searching_header(c);
      } else {
        qdtyp.kind = 0;
      }
      const i64 lax = w[iqpreq(w) + eqw::kAxes];
      if (lax > 0) w[lax + axl::kDiagramKind] = qdtyp.kind;
      qdtyp.potential_axes = cl_axes() - u + 1;
      c.first = false;
    }
    if (add <= 0 && remove <= 0) {
      const Global gt = global_test(c, add, remove, d, s, k);
      if (gt == Global::Requeued) return Next::Skip;
      if (gt == Global::Failed) return Next::Line;
    }
    if (add <= 0 && remove <= 0) {
      iqfri(w);
      bool step =
          qdtyp.kind == 1 || step_flag || qkod.entered_phases - qkod.fixed_phases < cl_axes();
      if (!step) {
        std::array<i64, kStartPointPhases> now{};
        const i64 n = cl_positive_records(now, w);
        step = n == st.nlphstp && std::equal(now.begin(), now.begin() + n, st.lphstp.begin());
      }
      if (!step) {
        step_flag = true;
        const Next direct = direct_start_point(c, d, s, k, f, searching);
        if (direct != Next::Skip) return direct;
      }
      // Step along axis d.
      const double x = cl_value(d, w);
      const double hstep = std::max(0.025 * (mx(d) - mn(d)), inc(d));
      const double nx = cl_linear(d, w) ? x + s * f * hstep : x * std::pow(hstep, static_cast<double>(s));
      const bool inside = s < 0 ? nx > mn(d) : nx < mx(d);
      if (inside) {
        cl_set_value(d, nx, w);
        continue;
      }
      if (searching) return Next::Line;
      if (k == 0 && !turned) {
        turned = true;
        s = 1;
        cl_set_value(d, x0, w);
        continue;
      }
      return Next::Skip;
    }
    // Boundary: hold the phase that changes.
    ++c.changes;
    i64 p = remove > 0 ? remove : add;
    bool appearing = remove <= 0;
    hold(p, w);
    axis_direction(d, w) = 0;
    if (!prepare(w, g)) return Next::End;
    bool found = false;
    for (i64 t = 0; t <= kMostBoundaryTries && !found; ++t) {
      const bool ok = iterate(add, remove, w, g);
      if (ok && add <= 0 && remove <= 0) {
        found = true;
        break;
      }
      reserr();
      if (ok && add > 0) {
        i64 checked = add;
        qbscs(checked, w, g);
        reserr();
        if (checked == 0) continue;
        w[p + zpw::kStatus] = appearing ? 0 : 1;
        p = add;
        appearing = true;
        hold(p, w);
      } else if (ok && remove > 0) {
        w[p + zpw::kStatus] = appearing ? 0 : 1;
        p = remove;
        appearing = false;
        hold(p, w);
      }
    }
    if (!found) return Next::Skip;
    double xb = 0.0;
    qcncal(xb, w[cl_axis(d) + axw::kCondition], w, g);
    if (error_pending()) return Next::End;
    if (searching) {
      axis_direction(d, w) = 1;
      const double next = qdtyp.kind != 1
                              ? (cl_linear(d, w) ? xb + s * f * inc(d)
                                                 : xb * std::pow(inc(d), static_cast<double>(s)))
                              : (cl_linear(d, w) ? xb * (1.0 + s * 1e-4)
                                                 : xb * std::pow(1.0001, static_cast<double>(s)));
      cl_set_value(d, next, w);
      for (int t = 0; t < 2; ++t) {
        w[p + zpw::kStatus] = appearing ? 1 : 0;
        storr(p + zpw::kAmount, w, appearing ? 1e-4 : 0.0);
        if (prepare(w, g) && iterate(add, remove, w, g) && add <= 0 && remove <= 0) {
          requeue(c, d, s, k);
          break;
        }
        reserr();
      }
      axis_direction(d, w) = 0;
      cl_set_value(d, xb, w);
      hold(p, w);
      if (!prepare(w, g) || !iterate(add, remove, w, g)) return Next::Line;
    }
    ++finished;
    const i64 boundary_axis = d;
    if (!searching) {
      i64 next_axis = 0;
      for (i64 i = 1; i <= cl_axes(); ++i) {
        if (axis_direction(i, w) == -2 && w[cl_axis(i) + axw::kCode] < 10) next_axis = i;
      }
      for (i64 i = 1; i <= cl_axes() && next_axis == 0; ++i) {
        if (axis_direction(i, w) == -2) next_axis = i;
      }
      if (next_axis == 0) return Next::Skip;
      d = next_axis;
      axis_direction(d, w) = 1;
      s = -1;
    }
    if (iqfri(w) > 0 || finished < cl_axes() - 1) continue;
    return stored_next(store_points(c, boundary_axis, xb, true));
  }
  return Next::Line;
}

}  // namespace

i64 cl_positive_records(std::array<i64, kStartPointPhases>& list, Ws w) {
  i64 n = 0;
  for (const i64 l : chain(w, w[iqpreq(w) + eqw::kPhases])) {
    if (status(l, w) > 0 && n < kStartPointPhases) list[static_cast<std::size_t>(n++)] = l;
  }
  return n;
}

void qmpste(Ws store, Ws w, Ws g) {
  Call c{store, w, g};
  if (st.noadd < 0) {
    c.added = true;
    st.noadd = 1;
    qormal1.added = 1;
  } else {
    output_line("");
    output_line(" ORGANIZING START POINTS");
    output_line("");
    map_event(200, "ORGANIZING START POINTS");
    st.noadd = 0;
  }
  const auto failure_end = [&]() {
    sg2err(c.last_error);
    output_line("");
    output_line(concat({" *** FAILED TO FIND START POINTS, LAST ERROR ", fmt_i(c.last_error, 5)}));
    output_line(" *** TRY TO SET OTHER CONDITIONS OR USE THE ADD COMMAND");
  };
  qdwrek(w);
  if (!error_pending()) qcwrec(w, g);
  if (error_pending()) return failure_end();
  if (iqfri(w) != 0) {
    set_p_and_or_system_size_if_missing(iqfri(w), w, g);
    if (!error_pending() && iqfri(w) != 0)
      st1err(kFreedomNotEqualZero, "QMPSTE", "DEGREES OF FREEDOM NOT ZERO");
    if (error_pending()) return failure_end();
  }
  i64 link = 0;
  qsstor(1, link, 1, store, w, g);
  reserr();
  i64 k = 0;
  i64 position_word = 0;
  qstloa(kInitialList, k, position_word, w, g);
  if (error_pending()) return failure_end();
  if (position_word != 0) map_log("USING ADDED START EQUILIBRIA");
  const bool def = testb(rova3_option::kDefaultStartPoints, &w[r3h::kOptions]);
  if ((def || c.added) && !default_positions(c, def)) {
    if (fel1.code == kNoInitialEquilibrium) return;
    return failure_end();
  }
  for (i64 taken = 0; taken < kMostInitial; ++taken) {
    const Next next = one_initial(c);
    if (next == Next::Return) return;
    if (next == Next::End) break;
    if (next == Next::EndOfList) {
      if (c.n == 0 && c.processed == 0 && !c.added) {
        st2err(kNoInitialEquilibrium, "QMPSTE", "NO INITIAL EQUILIBRIUM");
        st.noadd = -1;
        return;
      }
      break;
    }
    if (next == Next::Line) {
      sg2err(c.last_error);
      reserr();
      if (c.n % 10 == 0) {
        output_line(concat({" FOUND ", fmt_i(c.n / 2, 5), " LINES, CONTINUING WORKING HARD"}));
      }
    } else {
      sg2err(c.last_error);
      reserr();
    }
  }
  if (c.n > 0) {
    map_log(concat({"FOUND ", fmt_i(c.n, 5), " ZERO PHASE FRACTION LINES TO START MAPPING"}));
    reserr();
    return;
  }
  failure_end();
}

void reset_classic_start_points() { st = StartState{}; }

}  // namespace vn
