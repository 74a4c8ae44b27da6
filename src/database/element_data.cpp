/*
 * Turns one element's entry in the database tables into a line of text, reading the record in the
 * tdbwrk workspace and not in the one passed in.
 */
#include "database/element_data.hpp"

#include <cstdlib>

#include "database/database_tables.hpp"
#include "database/record_items.hpp"
#include "database/record_reader.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

void sgtgel(std::string_view name, std::string& line, Ws /*w*/) {
  const std::string key = fixed_width(name, 2);
  const i64 e = ncompe(key, tdbnm1.data(), 1, tdbiii.elements, 2, 0);
  if (e <= 0) {
    st2err(1000, "SGTGEL", "NO SUCH ELEMENT");
    return;
  }
  Ws t = tdbwrk.ws();
  // The sign of the table's record index is no part of the address, so it is dropped before words
  // are read.
  const i64 rec = std::llabs(tdbpk1.element(e));
  std::string text = "ELEMENT " + key + " ";
  text += tdbitem::load_text(rec, tdbelement::kReferenceLength, tdbelement::kReference, t);
  text += ' ';
  for (i64 k = 1; k <= 3; ++k) text += fmt_e(loadr(rec + k, t), 15, 6, 1) + "  ";
  text += ",,,";
  copy_to_width(line, text);
}

}  // namespace vn
