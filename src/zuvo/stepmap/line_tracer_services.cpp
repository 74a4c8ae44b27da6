/*
 * Moves traced lines from the result store to the store file and puts kept site fractions back
 * into the watched phase. Failures are reported through the return value or the pending error, so
 * callers must check before going on.
 */
#include "zuvo/stepmap/line_tracer_services.hpp"

#include <algorithm>
#include <string>

#include "rez/gibbs/gibbs.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/store_lines.hpp"

namespace vn {

bool append_store_to_file(Ws store, Ws w, Ws g, bool log, const StoreFileLines& lines) {
  if (!append_store_entry(store)) return false;
  if (log) {
    map_log(concat({lines.saved, trim_blanks(sstfil.current)}));
    unit_flush(output_unit());
  }
  i64 dump = -1;
  qb1dmp(dump, w, w, g);
  if (dump > 0) {
    unit_write_line(dump, lines.dump_end);
    unit_flush(output_unit());
  }
  return true;
}

bool move_lines_to_store_file(Ws store, Ws w, Ws g) {
  if (!append_store_to_file(store, w, g, false)) return false;
  // The store is emptied only after the append succeeded; the other order would lose the lines on
  // a failed write.
  qsinit(store[2], store);
  return true;
}

void log_calculated(std::string_view prefix, i64 noeq) {
  map_log(list_directed({prefix, noeq, " equilibria"}));
}

void impose_watched(LineTracerState& s, Ws w, Ws g) {
  const i64 p = s.lwatch;
  if (p <= 0 || s.newyy.empty()) return;
  i64 set = w[p + zpw::kSet];
  gspyf(w[p + zpw::kPhase], set, s.newyy.data(), g);
  if (!error_pending()) qtrany(p, w, g);
  // Lifts a negative status to 0 and leaves higher ones, such as 3, alone; this happens even when
  // setting the fractions failed.
  w[p + zpw::kStatus] = std::max<i64>(w[p + zpw::kStatus], 0);
}

}  // namespace vn
