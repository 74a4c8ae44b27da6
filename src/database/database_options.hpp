// The options that a database lists (OPTIONS records), written as
// "/NAME(code(value[,value]) ...)".
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Fills names with the option names (up to count on entry, the number
// filled on return); a full array ends with "...more".
void tdbopl(i64& count, std::vector<std::string>& names);
// The items of one option: the first item's code and two values, the
// further items (up to count on entry) in the arrays; count := the number
// of further items, -1 when the option is not found. A malformed option:
// error 1311 "SYNTAX ERROR IN DATABASE OPTION".
void tdbopx(std::string_view option, std::string& first_code, double first_values[2], i64& count,
            std::vector<std::string>& codes, std::vector<double>& values);

}  // namespace vn
