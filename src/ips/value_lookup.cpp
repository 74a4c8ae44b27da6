/*
 * Answers a look-up from stored equilibria: get_value finds the grid cell around the point,
 * computes the cell's centre and its neighbours if they are missing, and corrects the centre's
 * values to first order. Cells live in numbered slots, reached by a caller's hint or through the
 * hash table, and the oldest slot is reused. A point outside the limits widens them, voids the
 * grid and starts again. Direct mode, very small values and the start-value scheme bypass the
 * grid. The branch's cell_centre, cell_index, last_point and value_buffers are shared scratch that
 * successive steps overwrite.
 */
#include "ips/value_lookup.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "ips/equilibrium_values.hpp"
#include "ips/grid_hash.hpp"
#include "ips/grid_point_equilibrium.hpp"
#include "ips/ips.hpp"
#include "ips/scheme_branches.hpp"
#include "ips/start_values.hpp"
#include "support/support.hpp"

namespace vn {

using ips::Branch;
using ips::DataSlot;
using ips::IpsRoot;
using ips::ipsroot;
using ips::ips_message;

namespace {

// Lowest limit of a mole fraction axis; for temperature and pressure it is taken relative to the
// upper limit.
constexpr double kEpsilon = 1e-12;
// A neighbour's centre lies this many half widths from the grid point's,
// safely inside the next cell.
constexpr double kNeighbourStep = 1.01;

enum class AxisKind { kElement, kTemperature, kPressure };
struct Axis {
  AxisKind kind = AxisKind::kElement;
  // Position in the element arrays, meaningful only for the element kind.
  std::size_t element = 0;
};

// Calls f(i, axis) for the branch's axes in order (i from 0): the axis
// elements in element order, then T, then P; f returns false to stop. It
// allocates nothing, since every look-up walks the axes.
template <typename F>
void for_each_axis(const Branch& b, F&& f) {
  // The axis number i counts only the axes, while the element position counts all elements. With
  // elements 0 and 2 as axes and a varying temperature, they become axes 0, 1 and 2. Cell
  // coordinates are indexed by i; points hold all elements, then T, then P.
  std::size_t i = 0;
  for (std::size_t k = 0; k < b.element_is_axis.size(); ++k) {
    if (b.element_is_axis[k] && !f(i++, Axis{AxisKind::kElement, k})) return;
  }
  if (b.t_condition && !b.t_constant && !f(i++, Axis{AxisKind::kTemperature, 0})) return;
  if (b.p_condition && !b.p_constant) f(i, Axis{AxisKind::kPressure, 0});
}

void report_and_clear() {
  i64 code = 0;
  if (sg1err(code)) reserr();
}

void fail(std::string_view message, i64& err) {
  ips_message(message);
  err = 1;
}

// The values of every function of the branch's current buffers, function
// after function; a function with derivatives gets a zero-filled block of
// quotients, so that every point fills the branch's whole layout.
void copy_current_values(const Branch& b, double* values) {
  double* v = values;
  for (std::size_t f = 0; f < b.functions.size(); ++f) {
    const std::vector<double>& current = b.value_buffers[f].values;
    v = std::copy(current.begin(), current.end(), v);
    if (b.functions[f].with_derivatives) {
      // Each value has a backward and a forward quotient per axis: 3 values on 2 axes take 12
      // zeros.
      const i64 block = 2 * b.functions[f].n_values * b.nr_of_axes;
      v = std::fill_n(v, block, 0.0);
    }
  }
}

// Computes at `last_point` and reads the values into the branch's current
// buffers; false (messages written, err set) on failure. A failed grid-point
// calculation clears the engine's error state; a direct one leaves it.
bool compute(Branch& b, Ws rez, Ws rova3, i64 hint, i64& err, std::string_view failure,
             bool clear) {
  // Failed attempts count as computations too.
  ++b.nr_of_computations;
  i64 e = 0;
  sc_ce(rez, rova3, b.number, hint, e, b.last_point.data());
  if (e != 0) {
    ips_message(failure);
    if (clear) reserr();
    err = e;
    return false;
  }
  e = 0;
  get_equil_values(rez, rova3, b.number, e);
  if (e != 0) {
    fail("ERROR EXTRACTING EQUILIBRIUM DATA", err);
    return false;
  }
  return true;
}

// Puts a slot at the head of bucket `key`.
void enter_in_bucket(Branch& b, DataSlot& s, i64 key) {
  // Keys run from 1 and the table from 0. Links are slot numbers, with 0 for none, and run both
  // ways.
  i64& head = b.hash_table[static_cast<std::size_t>(key - 1)];
  s.hash_key = key;
  s.hash_prev = 0;
  s.hash_next = head;
  if (head != 0) b.slot(head).hash_prev = s.number;
  head = s.number;
}

// Takes the oldest slot for the branch's current cell.
DataSlot* take_slot(Branch& b, i64 key, i64& hint) {
  i64 number = 0;
  prep_data_slot(b, number);
  if (number == 0) return nullptr;
  hint = number;
  DataSlot& s = b.slot(number);
  const auto n = static_cast<std::size_t>(b.nr_of_axes);
  // The geometry comes from the branch's scratch, so calc_gridpoint must have run for this cell
  // just before. Only the first n widths belong to axes.
  s.centre.assign(b.cell_centre.begin(), b.cell_centre.end());
  s.half_width.assign(b.dy.begin(), b.dy.begin() + static_cast<std::ptrdiff_t>(n));
  s.grid_index.assign(b.cell_index.begin(), b.cell_index.end());
  enter_in_bucket(b, s, key);
  return &s;
}

// Voids every grid point of the branch; the recency list stays.
void void_grid(Branch& b) {
  // Changed limits alter the scaled coordinates and the cell widths, so no stored cell fits any
  // more. Owner 0 makes get_value reject hints that callers still hold.
  b.hash_table = ips::HashTable(b.hash_table.size());
  b.for_each_made_slot([](DataSlot& s) {
    s.owner = 0;
    s.hash_next = 0;
    s.hash_prev = 0;
    std::fill(s.centre.begin(), s.centre.end(), 0.0);
    std::fill(s.half_width.begin(), s.half_width.end(), 0.0);
    std::fill(s.grid_index.begin(), s.grid_index.end(), 0);
    s.hash_key = 0;
    s.complete = false;
  });
}

enum class Limits { kInside, kChanged, kError };

// Extends the limits of every axis the point lies outside of.
Limits check_limits(Branch& b, const double* point, bool& floor, i64& err) {
  // One call moves a limit by a single step, and get_value repeats until the point is inside. A
  // lower limit of 0.1 reaches a fraction of 0.03 in two rounds, over 0.05 to 0.025.
  const std::size_t ne = b.element_is_axis.size();
  bool changed = false;
  bool refused = false;
  for_each_axis(b, [&](std::size_t, const Axis& a) {
    if (a.kind == AxisKind::kElement) {
      const double x = point[a.element];
      double& lo = b.x_min[a.element];
      double& hi = b.x_max[a.element];
      if (x < lo) {
        const double lowered = lo / 2.0;
        changed = true;
        if (lowered <= 0.0) {
          lo = lowered;
          fail("ERROR. MOLE FRACTION LESS THAN OR EQUAL TO ZERO", err);
          refused = true;
          return false;
        }
        if (lowered < kEpsilon) {
          lo = kEpsilon;
          floor = true;
        } else {
          lo = lowered;
        }
      }
      if (x > hi) {
        // Moves half of the way to one, so 0.5 becomes 0.75 and then 0.875.
        hi = (hi + 1.0) / 2.0;
        changed = true;
        if (hi >= 1.0) {
          fail("ERROR. MOLE FRACTION GREATER THAN OR EQUAL TO ONE", err);
          refused = true;
          return false;
        }
      }
      return true;
    }
    const bool t = a.kind == AxisKind::kTemperature;
    const double v = t ? point[ne] : point[ne + 1];
    double& lo = t ? b.t_min : b.p_min;
    double& hi = t ? b.t_max : b.p_max;
    if (v < lo) {
      const double lowered = lo / 2.0;
      changed = true;
      if (lowered < 0.0) {
        lo = lowered;
        fail(t ? "ERROR. TEMPERATURE LESS THAN ZERO" : "ERROR. PRESSURE LESS THAN ZERO", err);
        refused = true;
        return false;
      }
      if (lowered / hi < kEpsilon) {
        lo = hi * kEpsilon;
        floor = true;
      } else {
        lo = lowered;
      }
    }
    if (v > hi) {
      // The upper limit doubles for temperature and grows tenfold for pressure: a point at 2500
      // turns 2000 into 4000.
      hi *= t ? 2.0 : 10.0;
      changed = true;
    }
    return true;
  });
  if (refused) return Limits::kError;
  return changed ? Limits::kChanged : Limits::kInside;
}

// Whether some axis value is too small for the grid (computed directly).
bool too_small(const Branch& b, const double* point) {
  const std::size_t ne = b.element_is_axis.size();
  bool small = false;
  for_each_axis(b, [&](std::size_t i, const Axis& a) {
    const double v = a.kind == AxisKind::kElement       ? point[a.element]
                     : a.kind == AxisKind::kTemperature ? point[ne]
                                                        : point[ne + 1];
    // Discretization 1 compares with the axis's own dy, any other with a fixed small part of the
    // full scale. The walk stops at the first small axis, so a later axis cannot overwrite the
    // result.
    if (b.discretization == 1) {
      small = v < b.dy[i];
    } else {
      const double scale = a.kind == AxisKind::kElement       ? 1.0
                           : a.kind == AxisKind::kTemperature ? b.t_max
                                                              : b.p_max;
      small = v < scale * kEpsilon;
    }
    return !small;
  });
  return small;
}

// The direct road: values computed at the point itself.
bool direct(Branch& b, Ws rez, Ws rova3, const double* point, i64 hint, i64& err) {
  const std::size_t ne = b.element_is_axis.size();
  // A point has one entry per element plus temperature and pressure, hence the 2.
  std::copy(point, point + ne + 2, b.last_point.begin());
  return compute(b, rez, rova3, hint, err, "ERROR COMPUTING EQUILIBRIUM", false);
}

// Whether the point lies in the slot's cell.
bool inside(const DataSlot& s, const double* c, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Both edges belong to the cell: centre 0.30 and half width 0.05 accept 0.25 to 0.35. The
    // coordinates must already be scaled by get_value_03.
    if (c[i] < s.centre[i] - s.half_width[i] || c[i] > s.centre[i] + s.half_width[i]) return false;
  }
  return true;
}

// The forward and backward difference quotients of grid point g.
bool quotients(Branch& b, DataSlot& g, Ws rez, Ws rova3, i64& hint, i64& err) {
  const auto n = static_cast<std::size_t>(b.nr_of_axes);
  // Per axis: 1 when the upward neighbour is the grid point's own cell,
  // -1 when the downward one is.
  std::vector<int> own_cell(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    for (const double side : {1.0, -1.0}) {
      // Each step starts again from the grid point's centre, because calc_gridpoint and the
      // previous side have changed the scratch.
      std::copy(g.centre.begin(), g.centre.end(), b.cell_centre.begin());
      // For centre 0.30 and half width 0.01 the upward probe is 0.3101, just past the edge at
      // 0.31.
      b.cell_centre[i] = g.centre[i] + side * kNeighbourStep * g.half_width[i];
      const std::vector<double> centre(b.cell_centre);
      get_value_01(b, centre.data(), b.last_point.data());
      calc_gridpoint(b, b.last_point.data());
      i64 key = 0;
      hkey(key, b.nr_of_axes, b.hash_length, b.cell_index.data());
      i64 found_number = 0;
      bool found = false;
      check_hash_entry(b, key, found_number, found);
      DataSlot* neighbour = nullptr;
      if (found && found_number == g.number) {
        // Below the first cell of an axis that starts at 0 the cells fold
        // onto it (the cell index truncates toward zero): the neighbour
        // would be the grid point itself, a quotient over no distance. The
        // other side's quotient serves for both.
        own_cell[i] = side > 0.0 ? 1 : -1;
        continue;
      }
      // A neighbour from an earlier look-up serves as it is, since only its values are needed
      // here, not its quotients.
      if (found) {
        hint = found_number;
        neighbour = &b.slot(found_number);
      } else {
        neighbour = take_slot(b, key, hint);
        if (neighbour == nullptr) {
          fail("ERROR. NO DATA SLOT", err);
          return false;
        }
        // Computes at the neighbour's own centre, not at the probe near its edge, so the slot is
        // also good as a grid point later.
        get_value_01(b, neighbour->centre.data(), b.last_point.data());
        report_and_clear();
        if (!compute(b, rez, rova3, neighbour->number, err,
                     "ERROR SETTING CONDITIONS AND COMPUTING EQUILIBRIUM", true)) {
          return false;
        }
        get_value_02(b, *neighbour);
        // Makes the next neighbours take older slots before this one.
        make_newest(b, neighbour->number);
      }
      // The distance keeps its sign, so both sides give slopes in the upward direction. Value 10
      // at 0.30 and value 8 at 0.28 give (8 - 10) * (1 / -0.02) = 100.
      const double f = 1.0 / (neighbour->centre[i] - g.centre[i]);
      // Forward quotients fill the first n columns, backward ones the next n. With 2 axes and 3
      // values, the backward quotient of axis 1 for value 2 is at 3 * 3 + 2 = 11, the last of 12.
      const std::size_t column = side > 0.0 ? i : n + i;
      for (std::size_t k = 0; k < g.values.size(); ++k) {
        const ips::ValueBuffer& at_n = neighbour->values[k];
        ips::ValueBuffer& at_g = g.values[k];
        const std::size_t count = at_g.values.size();
        for (std::size_t j = 0; j < count; ++j) {
          at_g.derivatives[column * count + j] = (at_n.values[j] - at_g.values[j]) * f;
        }
      }
    }
    // Runs only after both sides, because the upward side comes first and the downward quotient it
    // may need does not exist until then.
    if (own_cell[i] == 0) continue;
    const std::size_t to = own_cell[i] > 0 ? i : n + i;
    const std::size_t from = own_cell[i] > 0 ? n + i : i;
    for (ips::ValueBuffer& at_g : g.values) {
      const std::size_t count = at_g.values.size();
      for (std::size_t j = 0; j < count; ++j) {
        at_g.derivatives[to * count + j] = at_g.derivatives[from * count + j];
      }
    }
  }
  return true;
}

// First-order values at the point from grid point g.
void interpolate(Branch& b, const DataSlot& g, const double* point, double* values) {
  const auto n = static_cast<std::size_t>(b.nr_of_axes);
  // From here the scratch holds the point's own scaled coordinates, not a cell centre.
  get_value_03(b, point, b.cell_centre.data());
  // The element axes come first; T and P report no quotients.
  const auto element_axes = static_cast<std::size_t>(b.nr_of_element_axes);
  double* v = values;
  for (std::size_t f = 0; f < b.functions.size(); ++f) {
    const ips::ValueBuffer& at_g = g.values[f];
    const std::size_t count = at_g.values.size();
    for (std::size_t j = 0; j < count; ++j) {
      double sum = at_g.values[j];
      for (std::size_t i = 0; i < n; ++i) {
        const double d = b.cell_centre[i] - g.centre[i];
        // Picks the slope of the side on which the point lies. Value 5 at centre 0.30 with a
        // forward slope of 2 gives 5.02 at 0.31.
        const std::size_t column = d >= 0.0 ? i : n + i;
        sum += at_g.derivatives[column * count + j] * d;
      }
      *v++ = sum;
    }
    if (!b.functions[f].with_derivatives) continue;
    for (std::size_t j = 0; j < count; ++j) {
      // The quotients follow their function's values, value by value and axis by axis, backward
      // before forward. This has to fill exactly the block that copy_current_values fills with
      // zeros.
      for (std::size_t i = 0; i < n; ++i) {
        const double factor = i < element_axes ? 1.0 : 0.0;
        *v++ = factor * at_g.derivatives[(n + i) * count + j];
        *v++ = factor * at_g.derivatives[i * count + j];
      }
    }
  }
}

}  // namespace

void get_value_03(const Branch& b, const double* point, double* c) {
  const std::size_t ne = b.element_is_axis.size();
  for_each_axis(b, [&](std::size_t i, const Axis& a) {
    // Temperature and pressure become fractions of their upper limits: 1500 with a limit of 2000
    // is 0.75. This keeps all axes on a comparable scale.
    c[i] = a.kind == AxisKind::kElement       ? point[a.element]
           : a.kind == AxisKind::kTemperature ? point[ne] / b.t_max
                                              : point[ne + 1] / b.p_max;
    return true;
  });
}

void get_value_01(const Branch& b, const double* c, double* point) {
  // The inverse of get_value_03. Entries of the point that belong to no axis keep what they held
  // before.
  const std::size_t ne = b.element_is_axis.size();
  for_each_axis(b, [&](std::size_t i, const Axis& a) {
    if (a.kind == AxisKind::kElement) {
      point[a.element] = c[i];
    } else if (a.kind == AxisKind::kTemperature) {
      point[ne] = c[i] * b.t_max;
    } else {
      point[ne + 1] = c[i] * b.p_max;
    }
    return true;
  });
}

void get_value_02(Branch& b, DataSlot& s) {
  s.values.resize(b.value_buffers.size());
  for (std::size_t f = 0; f < b.value_buffers.size(); ++f) {
    s.values[f].values = b.value_buffers[f].values;
    // Quotients only get their room here; the quotients step fills them in, and until then the
    // slot must not count as complete.
    s.values[f].derivatives.resize(b.value_buffers[f].derivatives.size());
  }
}

void make_newest(Branch& b, i64 number) {
  DataSlot& s = b.slot(number);
  if (b.newest_slot == number) return;
  // A slot without links that is not the oldest is not in the list yet, so there is nothing to
  // unlink. Unlinking has to come before the links are overwritten below: for slots 1, 2, 3 from
  // old to new, making 1 the newest gives 2, 3, 1.
  if (s.newer != 0 || s.older != 0 || b.oldest_slot == number) {
    if (b.oldest_slot == number) b.oldest_slot = s.newer;
    if (s.older != 0) b.slot(s.older).newer = s.newer;
    if (s.newer != 0) b.slot(s.newer).older = s.older;
  }
  s.older = b.newest_slot;
  s.newer = 0;
  if (b.newest_slot != 0) b.slot(b.newest_slot).newer = number;
  b.newest_slot = number;
  // The first slot to enter an empty list is both its newest and its oldest.
  if (b.oldest_slot == 0) b.oldest_slot = number;
}

void get_value(Ws rez, Ws rova3, i64 branch, i64 lookup_mode, const double* point, double* values,
               i64& err, i64& hint) {
  const IpsRoot& root = ipsroot();
  // Mode 1 computes at the point itself and mode -1 trusts the caller's hint without testing the
  // cell. The start-value scheme forces mode 1.
  const i64 mode = root.start_value_scheme ? 1 : lookup_mode;
  bool floor_reached = false;
  // A further round happens only after the limits have changed. Each round finds the branch again
  // and counts as a look-up.
  while (true) {
    Branch* found = branch >= 1 ? ips::find_branch(branch) : nullptr;
    if (found == nullptr) {
      fail("ERROR. WRONG BRANCH NUMBER.", err);
      return;
    }
    Branch& b = *found;
    ++b.nr_of_lookups;
    if (root.start_value_scheme) {
      i64 e = 0;
      // In this scheme the hint is the caller's point number, not a slot number, which is why the
      // direct road below must not reset it.
      check_start_value_table(b, hint, e);
      if (e != 0) {
        err = e;
        return;
      }
    } else if (b.slots_pending) {
      i64 e = 0;
      init_data_slot(b.number, e);
      if (e != 0) {
        ips_message("INITIALIZATION ERROR");
        err = e;
        return;
      }
    }
    const bool road_direct = mode == 1 || (mode != -1 && too_small(b, point));
    if (road_direct) {
      if (!root.start_value_scheme) hint = 0;
      if (!direct(b, rez, rova3, point, hint, err)) return;
      copy_current_values(b, values);
      convert_values(b, values, point, false);
      return;
    }
    if (floor_reached && !direct(b, rez, rova3, point, hint, err)) return;
    const Limits limits = check_limits(b, point, floor_reached, err);
    if (limits == Limits::kError) return;
    if (limits == Limits::kChanged) {
      // Stored cells go before the new widths are set, and the search then starts again with the
      // widened limits.
      void_grid(b);
      i64 e = 0;
      calc_dy_dexpo(b, e);
      if (e != 0) {
        ips_message("ERROR");
        err = e;
        return;
      }
      continue;
    }

    const auto n = static_cast<std::size_t>(b.nr_of_axes);
    DataSlot* g = nullptr;
    // The hint usually spares the hash search. It is dropped when the slot belongs to no grid
    // point of this branch or when the point has left the cell.
    if (hint >= 1 && hint <= b.nr_of_slots) {
      DataSlot& s = b.slot(hint);
      if (s.owner != b.number) {
        hint = 0;
      } else {
        get_value_03(b, point, b.cell_centre.data());
        // Mode -1 uses the hinted cell even for a point outside it, which extrapolates from that
        // cell's centre.
        if (mode == -1 || inside(s, b.cell_centre.data(), n)) {
          g = &s;
        } else {
          hint = 0;
        }
      }
    }
    if (g == nullptr) {
      calc_gridpoint(b, point);
      i64 key = 0;
      hkey(key, b.nr_of_axes, b.hash_length, b.cell_index.data());
      i64 number = 0;
      bool in_table = false;
      check_hash_entry(b, key, number, in_table);
      if (in_table) {
        hint = number;
        g = &b.slot(number);
      } else {
        g = take_slot(b, key, hint);
        if (g == nullptr) {
          fail("ERROR. NO DATA SLOT", err);
          return;
        }
        g->owner = b.number;
        // The equilibrium belongs to the cell's centre, not to the requested point, so that one
        // slot serves the whole cell.
        get_value_01(b, g->centre.data(), b.last_point.data());
        if (!compute(b, rez, rova3, g->number, err,
                     "ERROR SETTING CONDITIONS AND COMPUTING EQUILIBRIUM", true)) {
          return;
        }
        get_value_02(b, *g);
      }
    }
    // The quotients cost up to two equilibria per axis and are computed once per grid point;
    // complete is set only after they succeeded, so a failed attempt is made again at the next
    // look-up.
    if (!g->complete && !quotients(b, *g, rez, rova3, hint, err)) return;
    interpolate(b, *g, point, values);
    convert_values(b, values, point, false);
    g->complete = true;
    // The neighbours have moved the hint to their slots, so it is set back to the grid point for
    // the caller's next call.
    hint = g->number;
    make_newest(b, g->number);
    return;
  }
}

void get_n_values(Ws rez, Ws rova3, i64 branch, i64 lookup_mode, i64 n, i64 point_stride,
                  i64 value_stride, const double* points, double* values, i64& err, i64& hint) {
  err = 0;
  // All points share one hint here, whereas the start-value scheme needs a point number for each.
  if (ipsroot().start_value_scheme) {
    fail("ERROR: Routine get_n_values cannot be used with starting values", err);
    return;
  }
  for (i64 p = 1; p <= n; ++p) {
    i64 e = 0;
    // The hint carries over from point to point, so successive points in the same cell skip the
    // hash search.
    get_value(rez, rova3, branch, lookup_mode, points + (p - 1) * point_stride,
              values + (p - 1) * value_stride, e, hint);
    if (e != 0) {
      // Reports the position of the failed point, counted from 1; the values of the points before
      // it are already written.
      err = p;
      return;
    }
  }
}

void get_n_values_ext(Ws rez, Ws rova3, const i64* branches, i64 lookup_mode, i64 n,
                      const double* points, double* values, i64& err, i64* hints) {
  err = 0;
  const IpsRoot& root = ipsroot();
  if (root.nr_of_elements == 0 || root.branches.empty()) {
    err = 1;
    return;
  }
  i64 highest = 0;
  for (const auto& b : root.branches) highest = std::max(highest, b->number);
  get_n_values_ext2(rez, rova3, branches, lookup_mode, highest, n, points, values, err, hints);
}

void get_n_values_ext2(Ws rez, Ws rova3, const i64* branches, i64 lookup_mode, i64 highest, i64 n,
                       const double* points, double* values, i64& err, i64* hints) {
  // Indexed by branch number with entry 0 unused, so highest must be no less than the highest live
  // branch number.
  std::vector<i64> per_branch(static_cast<std::size_t>(highest + 1), 0);
  for (const auto& b : ipsroot().branches) {
    per_branch[static_cast<std::size_t>(b->number)] = b->nr_of_values;
  }
  const i64 width = ipsroot().nr_of_elements + 2;
  double* v = values;
  for (i64 p = 1; p <= n; ++p) {
    const i64 number = branches[p - 1];
    i64 e = 0;
    get_value(rez, rova3, number, lookup_mode, points + (p - 1) * width, v, e, hints[p - 1]);
    if (e != 0) {
      err = p;
      return;
    }
    // The values are packed, each point taking its branch's own count: points in branches with 4
    // and 7 values start at 0 and 4, and the next one at 11. An unknown branch number has already
    // failed in get_value and does not reach this index.
    v += per_branch[static_cast<std::size_t>(number)];
  }
}

}  // namespace vn
