/*
 * Runs the reset and restore steps in a fixed order on a freshly loaded workspace, testing the
 * error state between them so that the first failure skips everything after it.
 */
#include "rez/data/loaded_workspace.hpp"

#include "rez/data/ghost_phase_index.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/java_side_hooks.hpp"
#include "support/text.hpp"

#include <string>

namespace vn {

void rez_workspace_was_loaded(i64 unit, i64 list, Ws g) {
  // The blank padding left in this 24-character buffer is trimmed before the name goes to the
  // hook, which is skipped when unset.
  std::string database(24, ' ');
  gstdbg(database, g);
  if (error_pending()) return;
  if (rez_data_hooks.set_current_database_index) {
    rez_data_hooks.set_current_database_index(trim_blanks(database));
  }
  if (error_pending()) return;
  java_side_hooks.java_invalidate_caches();
  if (error_pending()) return;
  deldpst();
  if (error_pending()) return;
  deallocateglobalgridwrapper();
  if (error_pending()) return;
  init_ghost_phase_index(g);
  if (error_pending()) return;
  if (rez_data_hooks.restore_state_to_vez6) rez_data_hooks.restore_state_to_vez6(unit, list);
  if (error_pending()) return;
  java_side_hooks.rez_consistency(g);
}

}  // namespace vn
