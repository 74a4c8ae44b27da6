#include "rez/data/ghost_phase_index.hpp"

#include "rez/data/phase_queries.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {

GhostPhaseBlock ghost_phase;

i64 get_ghost_phase_index(Ws w) {
  // A failed look-up means there is no ghost phase; it must not disturb an
  // error that the caller already holds.
  const Fel1Block held1 = fel1;
  const Fel2Block held2 = fel2;
  const Fel3Block held3 = fel3;
  reserr();
  i64 index = 0;
  gspha(fixed_width("ZZVOLKEN_GHOST", 25), index, w);
  if (error_pending()) index = 0;
  fel1 = held1;
  fel2 = held2;
  fel3 = held3;
  return index;
}

void init_ghost_phase_index(Ws w) {
  ghost_phase.index = get_ghost_phase_index(w);
  ghost_phase.initialised = kTrue;
}

bool is_ghost_phase_index(i64 phase) {
  if (!is_true(ghost_phase.initialised)) {
    st1err(9562, "GHOST", "GHOST PHASE INDEX NOT INITIALIZED");
  }
  return phase == ghost_phase.index;
}

}  // namespace vn
