// Listers of the REZ workspace shared by the REZ listings and the database
// and set-up file writers: elements, species, phases and symbols in their
// several layouts; the reader of lists of element, species or phase
// numbers and names; and the "hit return" pause.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The record of entry index in the index table of header word hw; false
// at the end of the table (the look-up's error is cleared, an error pending
// before the call stays).
bool rez_table_record(i64 index, i64 hw, i64& rec, Ws w);
// Elements, the electron and the vacancy included. kind 1 status listing
// (with the status word), 2 readable listing (suspended elements left out),
// 3 ELEMENT records of a database file, 4 "am_el_d" set-up commands, 5
// "ent-el" set-up lines of the names (a further line wherever a 78-character
// line is full).
void gselst(i64 unit, i64 kind, Ws w);
// Species: kind 1 status listing, 2 readable listing (suspended species left
// out), 3 SPECIES records, 4 "enter-specie" set-up commands (3 and 4 leave
// out the species that stand for elements).
void gsspst(i64 unit, i64 kind, Ws w);
// Phases with their status words and numbers of sublattices; kind unused.
void gsphst(i64 unit, i64 kind, Ws w);
// Symbols. The selector's first character: "<" set-up commands, ":" FUNCTION
// records of a database file, ">" the same with a "$" after every term, "*"
// readable listing without the zero-valued symbols marked by status bit 5,
// blank all symbols, else the symbols whose names the selector abbreviates.
// The set-up and database modes leave out the two built-in symbols and add
// an UN_ASS function when there is none.
void gzvrls(i64 unit, std::string_view selector, Ws w);
// Plain listing of every symbol.
void gzvrlt(i64 unit, Ws w);
// Reads element (kind 1), species (2) or phase (3) numbers, ranges ("3 -7"
// for 3 to 7) and names from line at pos (1-based, the first character to
// read) into list, until the end of the line or a ";" (pos is left behind
// it). Unknown names are passed over. A range without a first value:
// 1111 "MISSING FIRST VALUE OF RANGE" (GSNNX) is written and cleared, and
// the reading ends.
void gsnnx(std::string_view line, i64& pos, i64 kind, i64& count, std::vector<i64>& list, Ws w);
// Writes " HIT RETURN TO CONTINUE" and reads one line.
void wtfrcr();

}  // namespace vn
