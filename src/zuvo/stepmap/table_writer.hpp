// The table of a TABLE symbol over the points that STEP or MAP stored: one
// row per stored point, read block by block from the store file or, without
// one, from the store workspace as it is.
#pragma once

#include "support/types.hpp"

namespace vn {

// Writes the TABLE symbol `table` (its index; the sign is ignored) on the
// unit for every stored point of the regions that are not suspended. Each
// line of points begins with an empty line, " Phase Region for:", the
// phases of positive status of its first point (five blanks and the name
// each) and the column heads; then one row per point with 6 digits. With
// the store file in use (istfil.in_use not 0) its list-3 entries are read
// one after the other into `store`, which holds the last one afterwards;
// the point that carries a line on into the next buffer is written again as
// the first row there. A point that cannot be loaded ends the table with
// its error set; an error of a row is reported, cleared, and the rest of
// that line is skipped.
void qwtabw(i64 unit, i64 table, Ws w, Ws g, Ws store);

// The rows of the averaged data of a Scheil solidification that follow the
// stored points, from data point `rows` (the rows qwtabw wrote) to the
// last: only when bit 12 of the ROVA-3 option word marks a Scheil result
// and there are more data points than rows. Every column must be T or a
// function symbol naming a Scheil variable, else nothing is written. Then
// " Phase Region for:", the final stable phases, the legend ("col-", the
// number, "=", the title, ",") and one row of 6-digit values per point,
// broken to 79 columns on the console output unit.
void tabulate_freeze_in_data(i64 unit, i64 table, i64 rows, Ws w, Ws g);

}  // namespace vn
