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

#include "support/types.hpp"
#include "zuvo/console/outside_services.hpp"

namespace vn {

// Lines read since the last table head (word 1) and lines written (word 2).
using Raw1Block = WordBlock<2>;
extern Raw1Block raw1;


}  // namespace vn
