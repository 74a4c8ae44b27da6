// AMEND_STORED_EQUILIBRIA: the lines that STEP and MAP stored, looked
// through block by block (a block is one buffer of the store file, or the
// store workspace itself when there is no file) and region by region: list
// them, suspend or restore regions so that diagrams leave them out, ask
// region by region, or take one stored point out as the current
// equilibrium.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The answer to "Range :" (the rest of the command line) as a range list:
// a positive entry is one number, a negative entry -a followed by b the
// numbers a to b. "*" is every number; "<v" the numbers below v; ">v" those
// above v; "a-b" and "a:b" a span; items are separated by blanks or
// commas. help is -1 when the answer ends in "?". Errors 1234 " NO RANGE"
// (routine GETRNG) for a blank answer, 1236 " INVALID RANGE" (routine
// QLSTAE) for a "-" where an item begins, an unreadable number or 0.
void getrng(std::string& line, i64& pos, std::vector<i64>& list, i64& help);
// True when the number lies in the range list.
bool in_range_list(const std::vector<i64>& list, i64 number);

// The command, its answers read from the command line: "Options:  L(ist)
// S(uspend) Q(uery suspend) R(estore) E(xtract)", "Block : " and, by
// option, "Range :", "Output file: ", "S(uspend) K(eep)", "E(xtract)
// Q(uit) N(ext region)" and "Equilibrium number". Changed blocks are
// written back to the store file. The current equilibrium is put back as
// it was, except after a successful Extract, which leaves the chosen point
// current. Errors 1234 " NO SUCH OPTION", 1235 " NO SUCH BLOCK " (routine
// QLSTAE) and those of the store file.
void qlstae(std::string& line, i64& pos, Ws w, Ws store, Ws g);

}  // namespace vn
