// The distances of a phase grid's points from a hyperplane of chemical
// potentials, formed for the whole grid at once.
#pragma once

#include <cstring>
#include <vector>

#include "support/types.hpp"
#include "zuvo/global/grid_records.hpp"

namespace vn {

// out[p - 1] := energy of point p less the plane's value there, for every
// point p = 1 .. noPoints of pg (marked or not), with n potentials and the
// first n mole fractions of each column. The plane's value is summed from
// 0 in element order, the sum a point-by-point loop forms, so each
// distance is the same number; points are formed side by side where the
// machine can.
void plane_distances(const grid::phasegrid_t& pg, i64 n, const double* potentials, double* out);

// The same for a vector sized to the grid.
void plane_distances(const grid::phasegrid_t& pg, i64 n, const double* potentials,
                     std::vector<double>& out);

// The number of distances a scan tests at a time with all_above.
inline constexpr i64 kDistancesTestedTogether = 8;

// Whether each of d[0] .. d[7] is above bound (none is below it, equal to
// it or not a number); most blocks of a scan for a point below a bound
// pass, and their points need no look of their own.
inline bool all_above(const double* d, double bound) {
  using Pair = double __attribute__((vector_size(16)));
  using Lanes = long long __attribute__((vector_size(16)));
  const Pair b = {bound, bound};
  // Loaded one pair at a time, so that the pairs stay in registers.
  Pair v0;
  Pair v1;
  Pair v2;
  Pair v3;
  std::memcpy(&v0, d, sizeof v0);
  std::memcpy(&v1, d + 2, sizeof v1);
  std::memcpy(&v2, d + 4, sizeof v2);
  std::memcpy(&v3, d + 6, sizeof v3);
  // A lane of a comparison is all ones where it holds.
  const Lanes above = (v0 > b) & (v1 > b) & (v2 > b) & (v3 > b);
  const Lanes both = above & __builtin_shufflevector(above, above, 1, 0);
  return both[0] != 0;
}

}  // namespace vn
