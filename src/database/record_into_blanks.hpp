// Reading a database record into a buffer that still holds an earlier one.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The same as blanking the whole buffer and then tdbrrc, without writing the
// blanks twice: every character that the record does not fill is blanked
// once, so whatever the buffer held before leaves no trace.
void read_record_into_blanks(i64 unit, std::string& buffer, i64& lines_read, i64& end,
                             i64 long_lines);

}  // namespace vn
