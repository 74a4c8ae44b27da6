// Table blocks of experiment files: a head of command lines that is
// repeated for every row of values below it. Least forms until the
// assessment module's table reader is built: a table head is refused with
// an error, and a table block in progress ends at once.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Starts a table block read from the unit in word 1 of the unit record;
// the table switch goes on when the rows begin. Here: error 1000 "TABLE
// BLOCKS ARE NOT AVAILABLE YET" (routine QSTABH), the switch off.
void qstabh(Ws units, std::string& line, i64& line_counter, bool& table_switch);
// Delivers the next line of the table block into `line`; the switch goes
// off at its end. Here: the block ends at once with a blank line.
void qstabx(Ws units, std::string& line, i64& line_counter, bool& table_switch);

}  // namespace vn
