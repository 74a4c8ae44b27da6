// The user's interfacial energy of a precipitate class as a function
// "SIGMA" of the particle radius R and the temperature T, compiled from an
// expression text, and the two text helpers the hosts use with it.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Compiles the expression read from `text` at `pos` (its first `length`
// characters; continuation up to ";") into a function tree taken from `w`;
// root receives it (0 on failure, with the error reported and pending).
void tkesef(i64& root, std::string& text, i64& pos, Ws w, i64 length);

// result's first characters := a without trailing blanks, then b without
// trailing blanks; the rest of result is kept (nothing beyond its end is
// written).
void catstr(std::string& result, std::string_view a, std::string_view b);
// The length of the text without trailing blanks.
i64 strlen(std::string_view text);

}  // namespace vn
