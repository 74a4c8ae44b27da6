#include "rez/data/loaded_workspace.hpp"

#include "rez/data/outside_services.hpp"
#include "rez/data/phase_cache.hpp"
#include "support/error_state.hpp"

namespace vn {

void rez_workspace_was_loaded(i64 unit, i64 list, Ws g) {
  deldpst();
  if (error_pending()) return;
  deallocateglobalgridwrapper();
  if (error_pending()) return;
  init_ghost_phase_index(g);
  if (error_pending()) return;
  restore_state_to_vez6(unit, list);
}

}  // namespace vn
