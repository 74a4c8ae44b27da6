// The Kapoor-Frohberg cell model of slags: the constituents of a
// one-sublattice phase are cells (an anion between two cations, of one
// component or of two), whose names carry the model's structure; the
// configurational term and the cell energies replace the ideal entropy and
// the ordinary parameter sums.
#pragma once

#include <algorithm>
#include <iterator>

#include "rez/gibbs/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

inline constexpr i64 kMaxCells = 200;
inline constexpr i64 kMaxSlagComponents = 50;
inline constexpr i64 kMaxCellGroups = 6;

// Reals per cell k (1..200) and component or group j, both from 1.
template <i64 Columns>
struct PerCellTable {
  double r[kMaxCells * Columns] = {};
  double& operator()(i64 k, i64 j) { return r[(k - 1) * Columns + (j - 1)]; }
  void clear() { std::fill(std::begin(r), std::end(r), 0.0); }
};

// The cells' components, from the cell names.
struct Gskf1Block {
  i64 components = 0;  // K
  // The components of cell k; the second 0 for a pure cell.
  WordBlock<kMaxCells> first_component;
  WordBlock<kMaxCells> second_component;
};
// Per-cell bond terms and Q.
struct Gskf2Block {
  // w_k = W_k y_k, set by the configurational term.
  RealBlock<kMaxCells> bond_amount;
  // W_k: Z_i Z_j for a mixed cell, Z_c for a pure cell.
  RealBlock<kMaxCells> bond_weight;
  // Q = sum of V_k y_k, set by the configurational term.
  double q = 0.0;
  // V_k, the cell's weight in Q: Z_i + Z_j for a mixed cell, 1 for a pure.
  RealBlock<kMaxCells> q_weight;
};
// Per-component sums and the cells' contents.
struct Gskf3Block {
  // N_c, the sum of w_k over the cells holding c (configurational term).
  RealBlock<kMaxSlagComponents> bond_sum;
  // a_kc, the amount of component c in cell k: 1 in its pure cell, in the
  // mixed cell (i, j) Z_j for i and Z_i for j.
  PerCellTable<kMaxSlagComponents> amount;
  // U_c and Z_c, the tens and the units digit of the component's code
  // (Z_c its coordination number).
  RealBlock<kMaxSlagComponents> code_tens;
  RealBlock<kMaxSlagComponents> coordination;
};
// Cumulative sums from component c up to K.
struct Gskf4Block {
  // G_c, the sum of N_c' over c' >= c (G_1 = F, the total), set by the
  // configurational term.
  RealBlock<kMaxSlagComponents> bond_sum_from;
  // H_kc, the sum of Z_c' a_kc' over c' >= c.
  PerCellTable<kMaxSlagComponents> content_from;
};
// The cells' groups.
struct Gskf6Block {
  // The sum of m_k w_k over the cells k of group g (configurational term).
  RealBlock<kMaxCellGroups> group_sum;
  // m_k, the cations of cell k (1 pure, 2 mixed) in the column of its group
  // g, 0 in the other columns.
  PerCellTable<kMaxCellGroups> cations;
  // The group of cell k.
  RealBlock<kMaxCells> group;
  // The first cell of group g + 1 (n + 1 after the last group, 0 beyond).
  RealBlock<kMaxCellGroups> next_group_first_cell;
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
