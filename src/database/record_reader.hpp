// Reading the records of a database text (a keyword up to "!", spread over
// lines), matching names against the name tables, and writing the
// database's information texts.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Reads the next record from the unit into `buffer` (its size is the
// buffer's length); lines_read is raised by one per line copied. end := the
// position just after the "!", or -4 at the end of the file (the buffer then
// holds "ENDOFFILE"). Each line takes a window of 80 characters (160 with
// long_lines nonzero); a line longer than that is kept whole, and in the
// 80-character mode it is announced with the warning "Line longer than 80
// character in database, starting with". A line whose first non-blank
// character is "$" is a comment
// and skipped; characters of code below 32 read as blanks. A record longer
// than the buffer: error 1000 from "TDB", the buffer starting with
// "TOO LONG LINE ...".
void tdbrrc(i64 unit, std::string& buffer, i64& lines_read, i64& end, i64 long_lines);
// The same as blanking the whole buffer and then tdbrrc, without writing the
// blanks twice: every character that the record does not fill is blanked
// once, so whatever the buffer held before leaves no trace.
void read_record_into_blanks(i64 unit, std::string& buffer, i64& lines_read, i64& end,
                             i64 long_lines);

// Entry number of the name among entries first..last of the table (fixed
// width entries), comparing `length` characters (blank padded): an entry of
// the same trimmed length wins at once. With bit 0 of flag set, an entry
// "name:c" matches too and other entries that agree on `length` characters
// are candidates: one candidate is returned, several give -(last + 1).
// 0 when nothing matches.
i64 ncompe(std::string_view name, const std::string* table, i64 first, i64 last, i64 length,
           i64 flag);

// Writes the information texts of one kind (1 DATABASE_INFORMATION,
// 2 VERSION_DATE) of the tables on the unit; kind 1 first names the
// database by its description.
void tdbwdi(i64 unit, i64 kind, std::string_view description, Ws w);

}  // namespace vn
