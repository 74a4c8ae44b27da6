// Random files that supply missing functions and parameters: text files of
// 80-character records, read by key (kinds 0, 1, 2) or by record number
// (kind -1).
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Opens a random file (default extension "TDB") on the unit; the error of
// the file opener stays set when it cannot be opened.
void tdb_open_random_file(i64 unit, std::string_view name);
// Looks the key up in the keyed random file open on the unit, comparing
// `length` characters (the key's length when 0 or less). Returns 0 with the
// entry's text in text, or 1000 when the key is not there. A file whose
// first record cannot be read: error 1000 "WHEN READING BINARY FILE"
// (routine "TDBBTR", silent).
i64 tdbbtr(i64 unit, std::string_view key, i64 length, std::string& text);
// The entry that starts at the record `record` of a random file of kind -1:
// records joined 78 characters apart until one holds "!" (blanked from the
// "!" on). Returns 0, or 1000 when there is no such entry.
i64 tdb_read_numbered_entry(i64 unit, i64 record, std::string& text);
// Record `record` (from 1) of a text file of 80-character records open on
// the unit, blank padded; false when there is no such record.
bool tdb_read_text_record(i64 unit, i64 record, std::string& text);

}  // namespace vn
