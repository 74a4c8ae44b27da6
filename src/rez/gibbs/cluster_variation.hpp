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

inline constexpr i64 kCvmPairs = kCvmElements * (kCvmElements + 1) / 2;

// The cluster species of each element pair h = iqind(k, j).
struct Cvm1Block {
  i64 largest_element = 0;            // met in any cluster species; only raised
  WordBlock<kCvmPairs> pair_entries;  // the species entries of pair h
  // The constituent of entry l (1..30) of pair h.
  i64& constituent(i64 h, i64 l) { return constituents[(h - 1) * kCvmEntries + (l - 1)]; }
  i64 constituents[kCvmPairs * kCvmEntries] = {};
};
// The probabilities of the current fractions.
struct Cvm2Block {
  // The weight of entry l's fraction in the probability of pair h.
  double& weight(i64 h, i64 l) { return weights[(h - 1) * kCvmEntries + (l - 1)]; }
  double weights[kCvmPairs * kCvmEntries] = {};
  RealBlock<kCvmPairs> pair_probability;
  RealBlock<kCvmElements> point_probability;  // of element k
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
