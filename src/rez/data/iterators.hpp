// Iterators over the elements, species and phases in play and over the
// composition sets of a phase: "first" gives the first index to visit,
// "next" the one after a given index; both give kMissingInt (-2147483647)
// when nothing is left. Suspended entries (status bit 2) are passed over.
#pragma once

#include "support/types.hpp"

namespace vn {

void ffel(i64& index, Ws w);
void fnel(i64& index, Ws w);
void ffsp(i64& index, Ws w);
void fnsp(i64& index, Ws w);
void ffph(i64& index, Ws w);
void fnph(i64& index, Ws w);
void ffcs(i64& set, i64 phase, Ws w);
void fncs(i64& set, i64 phase, Ws w);

// Looks up every phase index from 1 to the number of phases; the first
// index without a record leaves its look-up error set.
void gsrstb(Ws w);

// The species index that getkip marks 0 (0 unless a host sets it).
struct Gs45ifBlock {
  i64 species = 0;
};
extern Gs45ifBlock gs45if;

// The structure of a phase and composition set as gsphs gives it (set below
// 1 taken as 1 and written back), with atoms := the atoms per formula unit
// (the first of gsphs' sums) and every listed species index c renumbered:
// c = k becomes 0, c > k becomes c - 1, with k = gs45if.species.
void getkip(i64 phase, i64& set, i64& nsub, i64* counts, i64* species, double* fractions,
            double* sites, double& atoms, Ws w);

// x(v) += sites(j) * y(i) / norm for every constituent i of every sublattice
// j whose entry v of the index list is not 0 (v is 1-based into x).
void convyx(i64 sublattices, const i64* constituents, const i64* indices, const double* sites,
            const double* fractions, double norm, double* x);

}  // namespace vn
