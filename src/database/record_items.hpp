// Reading the fields of a database record: items, integers and reals after
// a position that designates the last character already consumed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn::tdbitem {

// The next item (option 1: ended by a blank or a comma; 5: the rest of the
// text), at most `width` characters kept, trailing blanks dropped. An empty
// item or the end of the text gives the default.
std::string next(std::string_view record, i64& pos, i64 option = 1, std::string_view def = ";",
                 std::size_t width = 80);
// Integer and real after pos; errors of the number readers stay set.
i64 next_int(std::string_view record, i64& pos);
double next_real(std::string_view record, i64& pos);
// Parses a species formula into its element names and stoichiometric
// factors; false (the error cleared) when it cannot be parsed or holds more
// than max_elements elements.
bool formula_elements(std::string_view formula, i64 max_elements, std::vector<std::string>& names,
                      std::vector<double>& factors);
// Takes a record of at least two words (the workspace manager's least).
i64 take(i64 n, Ws w);
void release(i64 record, i64 n, Ws w);
// Packs the text into a new record of `extra` + words, its length at
// `length_offset` and the characters from `text_offset`; 0 on failure.
i64 store_text(std::string_view text, i64 extra, i64 length_offset, i64 text_offset, Ws w);
// The text kept in a record: length at `length_offset`, characters after.
std::string load_text(i64 record, i64 length_offset, i64 text_offset, Ws w);

}  // namespace vn::tdbitem
