#include "rez/data/console_status.hpp"

#include <string>

#include "rez/data/index_tables.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

using rez_detail::bit;

void gsxsts(i64 index, i64 kind, i64 unit, Ws w) {
  if (kind != 1) return;  // phases and species: not handled yet
  i64 rec = 0;
  ixind(index, rezh::kElementTable, rec, w);
  if (error_pending()) return;
  const std::string name = loadc(2, w.at(rec));
  if (bit(w, rec + 6, 2)) {
    clrb(2, w.at(rec + 6));
    clrb(3, w.at(rec + 6));
    w[rezh::kElementCount] += 1;
    if (unit > 0) unit_write_line(unit, " ELEMENT   " + fixed_width(name, 24) + " RESTORED");
  } else {
    setb(2, w.at(rec + 6));
    setb(3, w.at(rec + 6));
    w[rezh::kElementCount] -= 1;
    if (unit > 0) unit_write_line(unit, " ELEMENT   " + fixed_width(name, 24) + " SUSPENDED");
  }
}

}  // namespace vn
