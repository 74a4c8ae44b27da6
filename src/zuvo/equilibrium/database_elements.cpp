// Element check against the selected database's element table.

#include "zuvo/equilibrium/database_elements.hpp"

#include <string>

#include "database/database.hpp"
#include "support/support.hpp"

namespace vn {

bool chkdat(std::string_view element) {
  // Blanks are trimmed on both sides but only the request is raised to upper case: " fe " finds an
  // entry "FE". Table entries are compared in the case they are stored in.
  const std::string wanted = to_upper(trim_blanks(element));
  for (i64 k = 1; k <= tdbiii.elements; ++k) {
    if (trim_blanks(tdbnm1[k]) == wanted) return true;
  }
  const i64 out = output_unit();
  logtofileandfirelogevent(out, std::string(" No such element in the database !"));
  unit_flush(out);
  return false;
}

}  // namespace vn
