// The canonical order of the constituent arrays of four-sublattice ordered
// phases: a parameter of such a phase is written only for the arrangement
// that stands for all its permutations.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Character order with an all-blank text after every other text (trailing
// blanks ignored): first before second, before or equal to second.
bool gsllt(std::string_view first, std::string_view second);
bool gslle(std::string_view first, std::string_view second);

// Whether sublattice i's part of the array (constituents[s-1] for sublattice
// s; m interacting constituents with their sublattices) may stand before
// sublattice j's: by constituent, then more interactions first, then by the
// first interacting constituent.
bool inorder(i64 i, i64 j, const std::string* constituents, i64 m, const i64* sublattices,
             const std::string* interacting);
// The array of n sublattices (taken as 1 to 4) in fcc order: all four
// sublattices equivalent.
bool inorder_f(i64 n, const std::string* constituents, i64 m, const i64* sublattices,
               const std::string* interacting);
// In bcc order: sublattices 1 and 2 one equivalent pair, 3 and 4 another.
bool inorder_b(i64 n, const std::string* constituents, i64 m, const i64* sublattices,
               const std::string* interacting);

}  // namespace vn
