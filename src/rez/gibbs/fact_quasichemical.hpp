// The modified quasichemical liquid in the pair approximation: the
// constituents of a one-sublattice phase are bond pairs between components
// (like pairs A-A and unlike pairs A-B), and the configurational term is
// built from the pair fractions, the components' mole fractions and their
// coordination-equivalent fractions.
#pragma once

#include <vector>

#include "rez/gibbs/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

inline constexpr i64 kFactConstituents = 200;
inline constexpr i64 kFactComponents = 200;
inline constexpr i64 kFactWeightComponents = 80;
inline constexpr i64 kFactPairs = kFactConstituents * (kFactConstituents + 1) / 2;

// Word 1 S (components per formula unit), 1 + j N_j (components in
// constituent j), 202 the mean coordination number, 202 + j its first and
// 402 + p its second derivatives (p the packed pair index). Allocated on
// first use, so that processes without such a phase do not carry it.
struct Gesfq1Block {
  static constexpr i64 kWords = 402 + kFactPairs;
  std::vector<double> r;
  void ensure() { if (r.empty()) r.assign(kWords, 0.0); }
  double& operator[](i64 k) { return r[static_cast<std::size_t>(k - 1)]; }
};
// Word e the coordination-equivalent fraction Y_e of component e, e + 200j
// its first and e + 200(200 + p) its second derivatives; from word
// 4,060,200 + 80(j - 1) + e the pair weight of component e in constituent
// j. Allocated on first use.
struct Gesfq2Block {
  static constexpr i64 kWeights = kFactComponents * (kFactConstituents + 1 + kFactPairs);
  static constexpr i64 kWords = kWeights + kFactWeightComponents * kFactConstituents;
  std::vector<double> r;
  void ensure() { if (r.empty()) r.assign(kWords, 0.0); }
  double& operator[](i64 k) { return r[static_cast<std::size_t>(k - 1)]; }
};
extern Gesfq1Block gesfq1;
extern Gesfq2Block gesfq2;

// Coordination numbers: for each parameter record of the phase whose first
// constituent is a like pair (a species of one element, or in the
// common-element mode of two, one of them the common element), the VK
// parameter (property 8) evaluated at 298.15 K and 1 bar goes to
// z[component index - 1] (z holds 200 reals; entries without such a
// parameter are left as they are).
void gzfqzz(i64 lokph, double* z, Ws w);
// The configurational term of composition set ics into slot 1 of the
// result arrays (value assigned, exact first and second derivatives), the
// model's variables into gesfq1, gesfq2 and gesfq4.
void gzfq03(i64 lokph, i64 ics, Ws w);
// The values-only form: the same value into the result arrays' slot 1.
void gzfq031(i64 lokph, i64 ics, Ws w);

}  // namespace vn
