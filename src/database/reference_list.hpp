// The literature references that a database lists in its own text
// (LIST_OF_REFERENCES, continued by ADD_REFERENCES): each reference code
// gets a key, its index in the list, and its text is kept by position.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kMaxDatabaseReferences = 400000;
inline constexpr i64 kReferenceTextSize = 400000;

// The reference codes (10 characters each) and their count.
struct NihadBlock {
  i64 count = 0;
  std::vector<std::string> code;
};
extern NihadBlock nihad;

// LIST_OF_REFERENCES: replaces the list by the pairs (code, quoted text)
// of the record, read after its word SOURCE.
void tdbrfl(std::string_view record, i64 pos, Ws w);
// ADD_REFERENCES: appends the record's pairs to the list. Error 1668 when
// the database has given no LIST_OF_REFERENCES before.
void tdbrfl2(std::string_view record, i64 pos, Ws w);
// Writes the text of a key (quotes included) into text with its opening
// quote at column pos; pos becomes the column of its closing quote.
void tdblsr(i64 key, i64& pos, std::string& text);
// The code of a key and its length; "UNKNOWN" and -1 for an unknown key.
void tdbxref(i64 key, std::string& code, i64& length);
// The number of references stored and the percentage of the text buffer in
// use.
void tdbspl(i64& number, i64& percent);
// Forgets the list of the previous database (count 0) at an opening.
void tdb_reset_reference_list();

}  // namespace vn
