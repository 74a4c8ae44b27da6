#include "zuvo/stepmap/mapping_calculation.hpp"

#include "bridge/bridge.hpp"
#include "support/error_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"

namespace vn {

namespace {

constexpr i64 kShortRunIterations = 50;

bool iterate(i64 count, i64& add, i64& remove, Ws w, Ws g) {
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
    reserr();
  }
  return iterate(0, add, remove, w, g);
}

}  // namespace vn
