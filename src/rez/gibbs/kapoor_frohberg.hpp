// The Kapoor-Frohberg cell model of slags: the constituents of a
// one-sublattice phase are cells (an anion between two cations, of one
// component or of two), whose names carry the model's structure; the
// configurational term and the cell energies replace the ideal entropy and
// the ordinary parameter sums.
#pragma once

#include "rez/gibbs/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

inline constexpr i64 kMaxCells = 200;
inline constexpr i64 kMaxSlagComponents = 50;
inline constexpr i64 kMaxCellGroups = 6;

// Word 1 K, the number of components; words 2k and 2k + 1 the components
// of cell k (the second 0 for a pure cell).
using Gskf1Block = WordBlock<2 * kMaxCells + 1>;
// Reals, 1-based: k the bond amount w_k, 200 + k W_k, 401 Q, 401 + k V_k.
struct Gskf2Block {
  double r[401 + kMaxCells] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
// Reals: c the bond sum N_c, 50k + c the amount a_kc of component c in
// cell k, 10050 + c U_c, 10100 + c Z_c.
struct Gskf3Block {
  double r[10100 + kMaxSlagComponents] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
// Reals: c the cumulative sum G_c, 50k + c the cumulative content H_kc.
struct Gskf4Block {
  double r[50 * kMaxCells + kMaxSlagComponents] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
// Reals: g the group sum, 6k + g the cations m_k of cell k in its group's
// column, 1206 + k the group of cell k, 1406 + g the first cell of group
// g + 1.
struct Gskf6Block {
  double r[1406 + kMaxCellGroups] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
extern Gskf1Block gskf1;
extern Gskf2Block gskf2;
extern Gskf3Block gskf3;
extern Gskf4Block gskf4;
extern Gskf6Block gskf6;

// Builds the tables from the cell names of phase record lokph.
void gzkf01(i64 lokph, Ws w);
// The configurational term of composition set ics into slot 1 of the
// result arrays (value, first derivatives, the diagonal second derivative
// of the cells' own term); sets the composition-dependent table words.
void gzkf02(i64 lokph, i64 ics, Ws w);
void gzkf02q(i64 lokph, i64 ics, Ws w);
// The fraction of cell k as the last configurational term read it.
double kf_cell_fraction(i64 k);
// Divides the results of the last calculation by Q (per unit of Q).
void gzkf06();
// Adds the cell energies of every parameter record of the phase.
void gzkf03(i64 lokph, i64 ics, Ws w);
void gzkf03q(i64 lokph, i64 ics, Ws w);
// The binary energy of cells a and b with the property record lokpr (wa the
// bond amount of a): the extended variant when phase bit 27 is set.
void gzkf04(i64 lokpr, double wa, i64 a, i64 b, i64 lokph, Ws w);
void gzkf04q(i64 lokpr, double wa, i64 a, i64 b, i64 lokph, Ws w);
void gzkf04a(i64 lokpr, double wa, i64 a, i64 b, i64 lokph, Ws w);
void gzkf04aq(i64 lokpr, double wa, i64 a, i64 b, i64 lokph, Ws w);
// mode 2: the binary energy of the property record; mode 3: the ternary
// energy of the ternary record (its word 2 its property record, word 3 the
// third cell's constituent).
void gzkf04c(i64 rec, double wa, i64 a, i64 b, i64 lokph, i64 mode, Ws w);
void gzkf04cq(i64 rec, double wa, i64 a, i64 b, i64 lokph, i64 mode, Ws w);

}  // namespace vn
