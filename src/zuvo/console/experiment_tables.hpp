// Table blocks of experiment files: a head of command lines, from a
// CREATE_NEW_EQUILIBRIUM line up to TABLE_VALUES, repeated for every row of
// values below it with the row's values put in: "@n" stands for column n
// of the row and "@@" for the next number of a running sequence of
// equilibrium numbers (set by the number after TABLE_HEAD, 5000 at first).
// A row item "@x" is the character x, 'a b' a quoted text with blanks and
// a double quote repeats the column of the row before. A row that is
// exactly CREATE_NEW_EQUILIBRIUM, TABLE_HEAD, END or SAVE ends the table
// and is handled as a command; TABLE_END ends it with an empty line.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

struct Raw1Block {
  i64 lines_read = 0;  // since the last table head
  i64 lines_written = 0;
};
extern Raw1Block raw1;

// Reads one record of the unit into the line (cut or blank-padded to the
// line's length, 132 characters for an empty line), tabs as blanks, and
// counts it in raw1.lines_read. False at the end of the file (1 "END OF FILE"
// of RAWINL, set silently, after the message with the lines read) and on
// a read failure ("ERROR READING" of RAWINL, reported at once, with the
// lines read, at least 1, as its code).
bool rawinl(i64 unit, std::string& line);
// Writes the line without its trailing blanks as one record and counts it
// in raw1.lines_written; "ERROR WRITING" of RAWOL with the system's error number
// when the write fails.
void rawol(i64 unit, std::string_view line);

// Reads the head of a table block from the unit in word 1 of the unit
// record; `line` is the TABLE_HEAD command (its first number, when
// positive, restarts the sequence). The table switch goes on at
// TABLE_VALUES; the lines read are added to the line counter. Errors:
// 7778 "SECOND EQUIL BEFORE TABLE VALUES" (routine QSTABH) for
// CREATE_NEW_EQUILIBRIUM, TABLE_HEAD, END or SAVE_BLOCK before it, 7779
// "TOO MANY LINES AFTER A NEW_EQUIL" (QSTABH) for a head of more than 80
// lines, "END OF FILE" (RAWINL) at the end of the file.
void qstabh(Ws units, std::string& line, i64& line_counter, bool& table_switch);
// Delivers the next line of the table block into `line`; the switch goes
// off at the end of the block. Errors (the switch goes off, no line is
// delivered): "NOT THE SAME NUMBER OF COLUMNS" (routine PARSBS, the row's
// line number as code) and "TOO MANY COLUMNS" (PARSBS, likewise) for more
// than 15 items; 7777 "TABLE REFERENCE NOT FOLLOWED BY NUMBER " and 7777
// "NO SUCH TABLE COLUMN" (PARSBS) in a head line; "END OF FILE" (RAWINL).
void qstabx(Ws units, std::string& line, i64& line_counter, bool& table_switch);

}  // namespace vn
