// The cluster variation method in the tetrahedron approximation of the
// face-centred cubic lattice: the configurational entropy of a phase whose
// first-sublattice constituents are tetrahedron cluster species (the
// disordered form) or the 16 configurations of a binary tetrahedron (the
// ordered form), in place of the ideal mixing entropy.
#pragma once

#include "support/types.hpp"
#include "rez/gibbs/outside_services.hpp"

namespace vn {

inline constexpr i64 kCvmElements = 20;
inline constexpr i64 kCvmEntries = 30;
inline constexpr i64 kCvmSpecies = 60;

// Word 1 the largest element number met; word 1 + h the number of entries
// of element pair h = iqind(k, j); word 30h + 181 + l the constituent of
// entry l of pair h.
using Cvm1Block = WordBlock<6511>;
// Word 30(h - 1) + l the weight of entry l in the probability of pair h;
// word 6300 + h that probability; word 6510 + k the point probability of
// element k.
struct Cvm2Block {
  double r[6530] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
// Per element k its number of cluster species, their constituent numbers
// and its stoichiometric factor in each; per cluster species i its
// multiplicity (the number of arrangements of its composition).
struct Cvm3Block {
  i64 count[kCvmElements] = {};
  i64 constituent[kCvmElements * kCvmEntries] = {};
  double stoich[kCvmElements * kCvmEntries] = {};
  i64 multiplicity[kCvmSpecies] = {};
};
extern Cvm1Block cvm1;
extern Cvm2Block cvm2;
extern Cvm3Block cvm3;

// Enters cluster species i (constituent record lc) into the tables.
void gzcvm2(i64 i, i64 lc, Ws w);
// The ordered binary tetrahedron with its 16 configurations.
void gzcvm9(i64 lokph, i64 ics, Ws w);

}  // namespace vn
