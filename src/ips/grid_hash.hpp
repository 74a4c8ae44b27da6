// Grid coordinates and the hash table of a branch: the step sizes of its
// axes, the cell of a point, the hash key of a cell, the prime length of
// the hash table and the search of one bucket.
#pragma once

#include "ips/scheme_records.hpp"
#include "support/types.hpp"

namespace vn {

// Step sizes of the branch's axes; may raise the lower limits of a
// logarithmic branch. err = 1 on an inconsistent range (message written).
void calc_dy_dexpo(ips::Branch& branch, i64& err);
// The branch's current cell (cell_index, cell_centre; for a logarithmic
// branch also its half widths in dy) of a point: mole fractions of the
// root's elements, then T and P.
void calc_gridpoint(ips::Branch& branch, const double* point);
// Bucket 1..length of integer grid coordinates.
void hkey(i64& key, i64 n, i64 length, const i64* indices);
// Largest prime p <= n, not below lower_bound; err = 1 when none.
void prim(i64 n, i64& p, i64 lower_bound, i64& err);
// base^exponent mod modulus by repeated multiplication.
void prim_1(i64& result, i64 base, i64 exponent, i64 modulus);
// Searches bucket `key` for the branch's current cell.
void check_hash_entry(ips::Branch& branch, i64 key, i64& slot_number, bool& found);
void calc_gridpoint_spacing2(ips::Branch& branch, const double* point, double* spacing, i64& err,
                             i64 n);
void get_hashkey_and_indep_int_var_vals(i64& key, i64* indices, i64 branch, const double* point,
                                        i64& err);

}  // namespace vn
