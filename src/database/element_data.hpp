// Element data of the database module, asked for by the data model when an
// element is entered.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Builds the element's line ("ELEMENT", the name, the reference phase, the
// mass, H298-H0 and S298, then ",,,") from the current database's tables
// into `line`. Error 1000 "NO SUCH ELEMENT" (routine "SGTGEL", silent) when
// the database has no such element.
void sgtgel(std::string_view name, std::string& line, Ws w);

}  // namespace vn
