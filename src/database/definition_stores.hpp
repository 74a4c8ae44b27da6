// Storing the definitions of a database text in the tables: elements (each
// also a species), species, phases, their constituents, type definitions
// and the texts kept in chains.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Each store reads its fields from the record after pos (the last
// character consumed) into the tables (the work area w). Definitions that
// cannot be stored are reported and the error cleared; errors of the number
// readers, a full work area and a full table stay set.
void tdbsel(std::string& record, i64& pos, Ws w);  // ELEMENT
void tdbssp(std::string& record, i64& pos, Ws w);  // SPECIES
void tdbsph(std::string& record, i64& pos, Ws w);  // PHASE
void tdbsds(std::string& record, i64& pos, Ws w);  // CONSTITUENT
void tdbads(std::string& record, i64& pos, Ws w);  // ADD_CONSTITUENT
void tdbstd(std::string& record, i64& pos, Ws w);  // TYPE_DEFINITION
// Appends a file-type definition of the code for the file (a "*" in it
// standing for the database file) to its chain, as "TYPE_DEFINITION code
// SEQ file" does, without entering the code among the defined ones; false
// when the work area is full.
bool tdb_store_file_definition(char code, std::string file, Ws w);
// Whether the chain of file-type definitions holds one of the code.
bool tdb_has_file_definition(char code, Ws w);

// Stores the text from pos + 1 to the record's last non-blank character and
// one blank in a new record of extra + ceil(n/8) words (the length at
// length_offset, the packed text from text_offset) and appends it to the
// counted chain of header words head and count. Returns the new record (0
// when none could be taken).
i64 tdbsdi(std::string_view record, i64 pos, i64 extra, i64 link_offset, i64 length_offset,
           i64 text_offset, i64 head, i64 count, Ws w);
// Appends the record at `location` to the chain of header word head (links
// at link_offset, -1 ending the chain).
void tdblnk(i64 head, i64 location, i64 link_offset, Ws w);
// The same for the chains that end with a link of 0.
void tdb_append_to_zero_chain(i64 head, i64 location, Ws w);

}  // namespace vn
