// Fixed-width text helpers. Texts with a declared width are blank padded or
// cut to that width; comparisons ignore trailing blanks.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// src cut or blank padded to exactly `width` characters.
std::string fixed_width(std::string_view src, std::size_t width);
// The names blank-filled or cut to width characters each, as the command
// and option tables hold them; the table's size is that of the list, so a
// declared table of another size does not compile.
template <std::size_t N>
std::array<std::string, N> fixed_width_table(const char* const (&names)[N], std::size_t width) {
  std::array<std::string, N> t;
  for (std::size_t k = 0; k < N; ++k) t[k] = fixed_width(names[k], width);
  return t;
}
// Copies src into dst keeping dst's length (its declared length): cut or
// blank padded. This is how a routine returns a text into a caller's text.
void copy_to_width(std::string& dst, std::string_view src);
// Drops trailing blanks.
std::string_view trim_blanks(std::string_view s);
// The index of the first character of s at or after `from` that is neither
// a blank nor a tab; s.size() when there is none.
std::size_t first_non_blank(std::string_view s, std::size_t from);
// Drops trailing characters of code 32 or less (blanks and control codes).
std::string_view trim_controls(std::string_view s);
// Length of s without trailing blanks and control characters.
i64 lens(std::string_view s);
// True when lens(s) is 0: no character above the blank. Sought from the
// front, where fixed-width texts hold their text.
bool no_visible_text(std::string_view s);
// Equal texts when trailing blanks are ignored.
bool same_text(std::string_view a, std::string_view b);
// The pieces one after the other in a new text. Use it rather than adding a
// literal in front of a string ("x" + s): that form inserts at the front of
// a temporary, and the optimising compiler's overlap check (-Wrestrict)
// cannot see that the two do not overlap.
std::string concat(std::initializer_list<std::string_view> pieces);
// Upper-case copy (ASCII letters only).
std::string to_upper(std::string_view s);
// Turns a-z into A-Z in place in the first `length` characters of text (at
// most its size); every other character stays as it is.
void raise_letters(std::string& text, std::size_t length);
// Writes piece into text from the 1-based position pos on, as far as it
// fits, and advances pos by the whole length of piece, so that callers can
// test afterwards whether the text overflowed.
void write_at(std::string& text, i64& pos, std::string_view piece);
// Character pos (1-based) of text; a blank outside the text.
char char_at(std::string_view text, i64 pos);

}  // namespace vn
