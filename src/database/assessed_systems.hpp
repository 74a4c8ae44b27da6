// The assessed systems that a database lists (ASSESSED_SYSTEMS and
// ADD_ASSESSED_SYSTEMS records): queries and listings.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// 0 no list, -1 not in the list, 1 in the list (first 6 characters used).
i64 tdbass(std::string_view system);
// 0 no list, -1 not found, 1 found without a reference (reference blank),
// 2 found with the reference returned (first 9 characters used).
i64 tdbasx(std::string_view system, std::string& reference);
// Writes the list on the unit, references left out.
void tdblas(i64 unit, i64 unused = 0);
// Appends the list to text (its size is its capacity); length := -1 when
// there is no list, else the number of characters stored plus 1.
void tdbeas(std::string& text, i64& length);

}  // namespace vn
