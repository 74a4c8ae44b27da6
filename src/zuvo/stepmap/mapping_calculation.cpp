/*
 * Runs the equilibrium iteration through one local helper and builds the calculations of a point
 * from it. In the confirmed and tracer calculations a failure of the first run ends the work,
 * while after a short run only the last run decides the result and what add and remove hold.
 */
#include "zuvo/stepmap/mapping_calculation.hpp"

#include "bridge/bridge.hpp"
#include "support/error_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/workspace.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"

namespace vn {

namespace {

constexpr i64 kShortRunIterations = 50;

bool iterate(i64 count, i64& add, i64& remove, Ws w, Ws g) {
  // The count is where the iteration begins: with a maximum of 200, the short run starts at 150
  // and has 50 left.
  w[w[r3h::kCurrent] + eqw::kIterations] = count;
  i64 counter = 0;
  i64 flag = 1;
  add = 0;
  remove = 0;
  qthiss(1, counter, flag, add, remove, w, g);
  return !error_pending();
}

}  // namespace

i64 system_elements(Ws w) { return w[r3h::kComponentCount]; }

void set_axes(Ws w, Ws g) {
  qaxval(w, g);
  if (!error_pending()) qtpini(w[r3h::kCurrent], w, g);
  if (!error_pending()) qcomix(w, g);
  if (!error_pending()) qiniid(w, g);
}

bool confirmed_calculation(bool optimise_sets, bool short_run, i64& add, i64& remove, Ws w, Ws g) {
  if (!iterate(0, add, remove, w, g)) return false;
  if (optimise_sets) qcsopt(w, g);
  if (short_run) {
    w[r3h::kDrivingForces] = -1;
    iterate(w[r3h::kMaxIterations] - kShortRunIterations, add, remove, w, g);
    w[r3h::kDrivingForces] = 0;
    // The short run may fail without failing the point; its error must go, since the next run
    // reports any pending error as its own.
    reserr();
  }
  return iterate(0, add, remove, w, g);
}

bool tracer_calculation(i64& add, i64& remove, Ws w, Ws g) {
  if (!iterate(0, add, remove, w, g)) return false;
  // Tested here because the runs below overwrite add.
  if (add >= 1) qcsopt(w, g);
  w[r3h::kDrivingForces] = -1;
  iterate(w[r3h::kMaxIterations] - kShortRunIterations, add, remove, w, g);
  w[r3h::kDrivingForces] = 0;
  reserr();
  return iterate(0, add, remove, w, g);
}

bool single_calculation(i64& add, i64& remove, Ws w, Ws g) { return iterate(0, add, remove, w, g); }

// The array needs room for one value per axis; on failure the axes before the failing one have
// already been updated.
bool evaluate_axes(double* a, Ws w, Ws g) {
  for (i64 k = 1; k <= qispax.count; ++k) {
    const i64 la = qispax.record(k);
    double v = 0.0;
    qcncal(v, w[la + axw::kCondition], w, g);
    if (error_pending()) return false;
    a[k - 1] = v;
    storr(la + axw::kValue, w, v);
  }
  return true;
}

}  // namespace vn
