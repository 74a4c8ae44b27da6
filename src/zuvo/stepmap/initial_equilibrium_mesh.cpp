// A mesh of initial equilibria over the two axes of a MAP: the border of
// the axis box (and the inner points when asked for), each point
// calculated and stored in list 2 with the directions that lead into the
// box.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "support/console_units.hpp"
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
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_start_points.hpp"
#include "zuvo/stepmap/result_store.hpp"

namespace vn {

namespace {

constexpr i64 kInitialList = 2;
constexpr i64 kCodeX = 102;
constexpr i64 kCodeW = 113;

bool potential(i64 code) { return code < 10; }
bool composition(i64 code) { return code == kCodeX || code == kCodeW; }

// The first value and the increment of the mesh along axis k (1 or 2).
struct MeshAxis {
  double first = 0.0;
  double step = 0.0;
};

MeshAxis mesh_axis(i64 k, bool capped, double fixed, i64 n) {
  const i64 code = qispax.condition(k);
  const double lo = qaspax.minimum(k);
  double hi = qaspax.maximum(k);
  const double increment = qaspax.increment(k);
  const double inset = std::min(increment, potential(code) ? 10.0 : 0.01);
  if (capped) hi = std::min(hi, 1.0 - fixed);
  MeshAxis m;
  m.first = lo + inset;
  m.step = (hi - m.first - inset) / static_cast<double>(n);
  return m;
}

}  // namespace

double qsxcond(Ws w, Ws /*store*/, Ws g) {
  const i64 eq = w[r3h::kCurrent];
  i64 axis_conditions[2] = {0, 0};
  qaxnum(w, g);
  reserr();
  for (i64 k = 1; k <= std::min<i64>(qispax.count, 2); ++k) {
    axis_conditions[k - 1] = w[qispax.record(k) + axw::kCondition];
  }
  i64 code = 0;
  i64 count = 0;
  double sum = 0.0;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    const i64 kind = w[c + cnw::kCode];
    if (!composition(kind)) continue;
    const bool axis = c == axis_conditions[0] || c == axis_conditions[1];
    if (w[c + cnw::kStatus] == 0 && !axis) continue;
    const i64 term = w[c + cnw::kTerms];
    if (term > 0 && w[term] > 0) return 0.0;
    if (code != 0 && kind != code) return 0.0;
    code = kind;
    ++count;
    if (!axis) sum += loadr(w[c + cnw::kValueWord], w);
  }
  return count == w[r3h::kComponentCount] - 1 ? sum : 0.0;
}

namespace {

// The two axis values put into the axis records (direction 1 for every
// axis) and the conditions, and the iteration prepared; false with the
// error set when that fails.
bool place_mesh_point(double x1, double x2, Ws w, Ws g) {
  const double values[2] = {x1, x2};
  for (i64 k = 1; k <= qispax.count; ++k) {
    const i64 la = qispax.record(k);
    if (k <= 2) storr(la + axw::kValue, w, values[k - 1]);
    w[la + axw::kDirection] = 1;
  }
  qaxval(w, g);
  if (!error_pending()) qtpini(w[r3h::kCurrent], w, g);
  i64 count = 0;
  i64 apply = 0;
  if (!error_pending()) qnewva(count, apply, 0.0, w, g);
  if (!error_pending()) qiniid(w, g);
  if (!error_pending()) qcomix(w, g);
  return !error_pending();
}

// The equilibrium of the prepared point from the constitution the
// workspace holds, that of the mesh point calculated just before next to
// it: calculated locally and accepted when the grid test finds no phase
// below its hyperplane. False, with the error cleared, when it does not
// converge or fails the test; the caller then starts afresh.
bool from_neighbour(Ws w, Ws g) {
  i64 result = 0;
  qequil(0, result, w, g);
  if (error_pending()) {
    reserr();
    return false;
  }
  NewPhaseList newphl;
  qmjbsv1(30, 0, newphl.words(), w, g);
  if (error_pending()) {
    reserr();
    return false;
  }
  return true;
}

// The equilibrium of the prepared point from the conditions: by global
// minimisation when it is on, else from start values.
void from_conditions(Ws w, Ws g) {
  i64 result = 0;
  NewPhaseList newphl;
  if (!global_minimisation_allowed(w)) {
    i64 kph = 0;
    qbquil(0, kph, w, g);
    qequil(0, result, w, g);
    return;
  }
  qmjbsv1(0, 0, newphl.words(), w, g);
  if (fel1.code == kGlobalNotPossible) {
    reserr();
    qequil(0, result, w, g);
    reserr();
    qmjbsv1(30, 0, newphl.words(), w, g);
  }
  if (error_pending()) {
    reserr();
    qequil(0, result, w, g);
    // The iteration stands in for the global minimisation: its result is
    // held to its plane, and one with a phase still below it is no start
    // point.
    if (!error_pending()) hold_to_plane(kPlaneHoldRounds, w, g);
  }
}

// qmpsexy, started from the equilibrium in the workspace when `neighbour`
// (the point calculated just before lies next to this one) and global
// minimisation can test the result.
void mesh_point(double x1, double x2, const i64* codes, bool neighbour, Ws w, Ws g) {
  if (!place_mesh_point(x1, x2, w, g)) return;
  const i64 output = output_unit();
  bool done = false;
  if (neighbour && global_minimisation_allowed(w)) {
    done = from_neighbour(w, g);
    if (!done && !place_mesh_point(x1, x2, w, g)) {
      set_output_unit(output);
      return;
    }
  }
  if (!done) from_conditions(w, g);
  set_output_unit(output);
  if (error_pending()) return;
  for (i64 k = 0; k < 4 && codes[k] != 0 && !error_pending(); ++k) qbseql(kInitialList, codes[k], w, g);
}

}  // namespace

void qmpsexy(double x1, double x2, const i64* codes, Ws /*store*/, Ws w, Ws g) {
  mesh_point(x1, x2, codes, false, w, g);
}

void qmpsea(i64 /*unused*/, Ws store, Ws w, Ws g) {
  const i64 c1 = qispax.condition(1);
  const i64 c2 = qispax.condition(2);
  const double fixed = qsxcond(w, store, g);
  const i64 n = iedens.interval;
  if (n < 0) return;
  bool triangle = false;
  i64 inner = 1;
  if ((potential(c1) && potential(c2)) || (composition(c1) && potential(c2))) {
    inner = 1;
  } else if (potential(c1) && composition(c2)) {
    inner = 2;
  } else if (composition(c1) && composition(c2) && c1 == c2) {
    triangle = true;
  } else {
    st2err(1013, "QMPSEA", "CANNOT AUTO-CREATE START EQUILIBRIA");
    return;
  }
  const i64 outer = 3 - inner;
  const bool pair = potential(c1) != potential(c2);
  const MeshAxis mi =
      mesh_axis(inner, pair && composition(qispax.condition(inner)), fixed, std::max<i64>(n, 1));
  const MeshAxis mo =
      mesh_axis(outer, pair && composition(qispax.condition(outer)), fixed, std::max<i64>(n, 1));
  const bool inside = testb(rova3_option::kInsideMesh, &w[r3h::kOptions]);
  i64 points = 0;
  // The mesh point calculated last, -1 when the last one failed.
  i64 last_i = -1;
  i64 last_k = -1;
  for (i64 k = 0; k <= n; ++k) {
    const double xo = mo.first + static_cast<double>(k) * mo.step;
    for (i64 i = 0; i <= n; ++i) {
      const bool border = i == 0 || i == n || k == 0 || k == n;
      if (!inside && !border) continue;
      double xi = mi.first + static_cast<double>(i) * mi.step;
      bool moved = false;
      if (triangle && xi + xo + fixed >= 1.0) {
        xi = std::max(0.99 - fixed - xo, 0.005);
        moved = true;
        if (i == n && k > 0) continue;
      }
      std::array<i64, 5> codes{};
      std::size_t m = 0;
      if (border) {
        if (i == 0 && !moved) codes[m++] = inner;
        if (i == n) codes[m++] = -inner;
        if (k == 0 && !moved && m < 4) codes[m++] = outer;
        if (k == n && m < 4) codes[m++] = -outer;
      } else {
        codes = {1, -1, 2, -2, 0};
      }
      const double x1 = inner == 1 ? xi : xo;
      const double x2 = inner == 1 ? xo : xi;
      const bool neighbour = last_i >= 0 && std::abs(i - last_i) + std::abs(k - last_k) == 1;
      mesh_point(x1, x2, codes.data(), neighbour, w, g);
      if (error_pending()) {
        reserr();
        last_i = -1;
        continue;
      }
      last_i = i;
      last_k = k;
      ++points;
      const std::string line = concat({" Generating start equilibrium ", fmt_i(points, 2)});
      output_line(line);
      map_event(202, line);
    }
  }
}

}  // namespace vn
