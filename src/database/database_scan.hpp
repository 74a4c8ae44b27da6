// Scanning an opened database file once from beginning to end into the
// tables: every record is recognised by its keyword and stored.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

enum class ScanEnd {
  completed,        // the main file's ENDOFFILE was reached
  illegal_keyword,  // a record of a user file began with an unknown word
  failed,           // an error is set; the scan was abandoned
};

// Scans the file open on `unit` (included files go on the following
// units). `file` names it in messages, `description` is written at the end,
// `user_file` tells a user's own file from a listed database. Every unit
// the scan opened is closed when it returns.
ScanEnd tdb_scan_database(i64 unit, std::string_view file, std::string_view description,
                          bool user_file, Ws w);

}  // namespace vn
