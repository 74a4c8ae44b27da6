#include "rez/data/status_change.hpp"

#include "rez/data/console_status.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/suspension_update.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/outside_services.hpp"

namespace vn {

void gzcsts(i64 index, i64 kind, i64 wanted, i64 unit, Ws w) {
  // The engine's own system serves while the status changes, so that the
  // Java side is told only where it takes part.
  const i64 saved = get_preferred_run_mode();
  set_preferred_run_mode_no_compatibility_check(1);
  i64 table = 0;
  i64 tested = 0;
  switch (kind) {
    case 1: table = rezh::kElementTable; tested = 2; break;
    case 2: table = rezh::kSpeciesTable; tested = 3; break;
    case 3: table = rezh::kPhaseTable; tested = 3; break;
    default: st2err(1777, "GZCSTS", "ILLEGAL ARGUMENT"); break;
  }
  if (table != 0) {
    i64 rec = 0;
    ixind(index, table, rec, w);
    if (!error_pending()) {
      const i64 word = kind == 3 ? rec + phw::kBits : rec + 6;
      const bool set = rez_detail::bit(w, word, tested);
      if (set ? wanted != 0 : wanted != 1) gsxsts(index, kind, unit, w);
    }
  }
  set_preferred_run_mode_no_compatibility_check(saved);
}

void gzcsus(Ws w) {
  for (i64 i = 1;; ++i) {
    const i64 sp = rez_detail::table_record(w, rezh::kSpeciesTable, i);
    if (sp == 0 || error_pending()) break;
    // Species to phases: the spreading that a suspended species needs.
    if (rez_detail::bit(w, sp + speciesw::kStatus, species_bit::kSuspended)) gzsure(2, -1, w);
  }
  reserr();
}

}  // namespace vn
