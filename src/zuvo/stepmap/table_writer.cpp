#include "zuvo/stepmap/table_writer.hpp"

#include <cstdlib>
#include <string>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/result_store.hpp"

namespace vn {

namespace {

constexpr i64 kHeadRow = 0;
constexpr i64 kValueRow = 1;
constexpr i64 kDigits = 6;
constexpr i64 kStoreList = 3;
constexpr i64 kPhaseNameWidth = 30;

// The heading of a line: the phases of the loaded point that have a
// positive status, then the column heads.
void write_heads(i64 unit, i64 table, Ws w, Ws g) {
  unit_write_line(unit, "");
  unit_write_line(unit, " Phase Region for:");
  const i64 eq = iqpreq(w);
  for (i64 loc = eq > 0 ? w[eq + eqw::kPhases] : 0; loc > 0; loc = w[loc]) {
    if (w[loc + zpw::kStatus] <= 0) continue;
    std::string name(kPhaseNameWidth, ' ');
    i64 pos = 1;
    qphasw(w[loc + zpw::kPhase], w[loc + zpw::kSet], name, pos, w, g);
    unit_write_line(unit, concat({"     ", trim_blanks(name)}));
  }
  i64 count = 0;
  qwthed(unit, table, kHeadRow, kHeadRow, count, kDigits, w, g);
}

// One row per point of every region of the store workspace that is not
// suspended; false when a point could not be loaded (error set).
bool write_block(i64 unit, i64 table, i64& rows, Ws w, Ws g, Ws store) {
  for (i64 r = store[storeh::kFirstRegion]; r > 0; r = rword(store, r, region::kNext)) {
    if (rword(store, r, region::kSuspended) == 1) continue;
    bool heads_due = rword(store, r, region::kContinuation) != 1;
    for (i64 p = rword(store, r, region::kFirstPoint); p > 0; p = rword(store, p, stored::kNext)) {
      // Function values evaluated for the row are kept with their symbols.
      qcvarb[1] = -1;
      gsqc[1] = 0;
      qsload(p, store, w, g);
      if (error_pending()) {
        qcvarb[1] = 0;
        return false;
      }
      ++rows;
      if (heads_due) {
        write_heads(unit, table, w, g);
        heads_due = false;
      }
      i64 count = 0;
      if (!error_pending()) qwthed(unit, table, kValueRow, kValueRow, count, kDigits, w, g);
      qcvarb[1] = 0;
      if (error_pending()) {
        // Reported once; the rest of this line is left out.
        i64 code = 0;
        sg1err(code);
        reserr();
        break;
      }
    }
  }
  return true;
}

}  // namespace

void qwtabw(i64 unit, i64 table, Ws w, Ws g, Ws store) {
  const i64 symbol = std::abs(table);
  // Rows written, each stored point counted once: where the freeze-in rows
  // of a Scheil result would begin.
  i64 rows = 0;
  if (istfil[1] == 0) {
    write_block(unit, symbol, rows, w, g, store);
    return;
  }
  const i64 file = istfil[2];
  fsopen(file, trim_blanks(sstfil.current), istfil[3]);
  rows = 1;
  if (error_pending()) {
    // The points in the store workspace are still written; the read that
    // follows reports what is wrong with the file.
    reserr();
    rows = 0;
    if (!write_block(unit, symbol, rows, w, g, store)) {
      unit_close(file);
      return;
    }
  }
  i64 mode = 0;
  for (;;) {
    i64 entry = 0;
    i64 state = 0;
    fsread(file, kStoreList, mode, entry, state, store[2], store);
    if (error_pending() || mode == -1) break;
    if (state != 0) continue;
    // A further buffer repeats the last point of the line it carries on.
    --rows;
    if (!write_block(unit, symbol, rows, w, g, store)) break;
  }
  unit_close(file);
}

}  // namespace vn
