// The sparsity pattern of the Newton systems: one variable per finite
// volume and element, (v - 1) nel + e, stored by columns (1-based column
// pointers with entry n + 1 = nnz + 1, ascending row indices, the position
// of each column's diagonal entry, and a fill map that sends the k-th value
// computed for a column to its sorted position). A column holds the rows of
// every neighbour volume, of the volume beyond each neighbouring interface
// record, of the volume itself and, in the coupled system of several cells,
// of the last volumes of the other cells.
#pragma once

#include "support/types.hpp"

namespace vn {

// The nnz of a cell's grid system into its grid record's word 7.
void mrxnnzel(i64 settings, i64 cell, Ws iw);
// The nnz of the coupled system into cell-set word 6.
void mrxnnzel_cells(i64 settings, Ws iw);
// The pattern of a cell's grid system; nnz as counted by mrxnnzel; scratch
// holds at least the longest column plus one. With the cache switch (grid
// settings word 30) on, the grid-point cache is sized by a dry run.
void mrxninjakob3(i64 nnz, i64 nvol, i64 nel, i64 settings, i64 cell, i64 dry_run, i64* rows,
                  i64* columns, i64* fill, i64* scratch, i64* diagonal, Ws iw);
// The pattern of the coupled system of all cells.
void mrxninjakob_cells(i64 settings, i64* rows, i64* columns, i64* fill, i64* scratch,
                       i64* diagonal, Ws iw);

}  // namespace vn
