#include "rez/data/status_change.hpp"

#include "rez/data/console_status.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/outside_services.hpp"

namespace vn {

void gzcsts(i64 index, i64 kind, i64 wanted, i64 unit, Ws w) {
  if (kind < 1 || kind > 3) {
    st2err(1000, "GZCSTS", "ILLEGAL ARGUMENT");
    return;
  }
  if (kind != 1) return;
  const i64 saved = get_preferred_run_mode();
  set_preferred_run_mode_no_compatibility_check(1);
  i64 rec = 0;
  ixind(index, rezh::kElementTable, rec, w);
  if (!error_pending()) {
    const bool suspended = rez_detail::bit(w, rec + 6, 2);
    if (suspended != (wanted == 0)) gsxsts(index, 1, unit, w);
  }
  set_preferred_run_mode_no_compatibility_check(saved);
}

}  // namespace vn
