// The modified quasichemical liquid in the pair approximation: the
// constituents of a one-sublattice phase are bond pairs between components
// (like pairs A-A and unlike pairs A-B), and the configurational term is
// built from the pair fractions, the components' mole fractions and their
// coordination-equivalent fractions.
#pragma once

#include <algorithm>
#include <vector>

#include "rez/gibbs/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

inline constexpr i64 kFactConstituents = 200;
inline constexpr i64 kFactComponents = 200;
inline constexpr i64 kFactWeightComponents = 80;
inline constexpr i64 kFactPairs = kFactConstituents * (kFactConstituents + 1) / 2;

// The model's pair quantities of the last call, constituent j from 1 and p
// the packed pair index.
struct Gesfq1Block {
  double components_per_unit = 0.0;                     // S
  RealBlock<kFactConstituents> constituent_components;  // N_j
  double mean_coordination = 0.0;
  RealBlock<kFactConstituents> mean_coordination_dy;  // by the fraction of j
  // Its second derivatives; allocated on first use, so that processes
  // without such a phase do not carry them.
  double& mean_coordination_d2y(i64 p) { return second_[static_cast<std::size_t>(p - 1)]; }
  void ensure() {
    if (second_.empty()) second_.assign(kFactPairs, 0.0);
  }
  // Clears all but the second derivatives.
  void clear_values() {
    components_per_unit = mean_coordination = 0.0;
    constituent_components = {};
    mean_coordination_dy = {};
  }
  std::vector<double> second_;
};
// The coordination-equivalent fraction Y_e of component e with its
// derivatives, and the pair weights. Allocated on first use.
struct Gesfq2Block {
  static constexpr i64 kDerivativeRows = 1 + kFactConstituents + kFactPairs;
  double& fraction(i64 e) { return at(e, 0); }
  double& fraction_dy(i64 e, i64 j) { return at(e, j); }
  double& fraction_d2y(i64 e, i64 p) { return at(e, kFactConstituents + p); }
  // The pair weight of component e (1..80) in constituent j.
  double& pair_weight(i64 j, i64 e) {
    return weights_[static_cast<std::size_t>(kFactWeightComponents * (j - 1) + e - 1)];
  }
  void ensure() {
    if (!rows_.empty()) return;
    rows_.assign(static_cast<std::size_t>(kFactComponents * kDerivativeRows), 0.0);
    weights_.assign(static_cast<std::size_t>(kFactWeightComponents * kFactConstituents), 0.0);
  }
  // Clears the fractions, their first derivatives and the weights.
  void clear_values() {
    std::fill_n(rows_.begin(), kFactComponents * (1 + kFactConstituents), 0.0);
    std::fill(weights_.begin(), weights_.end(), 0.0);
  }
  // Row 0 the fractions, row j their derivatives by the fraction of j, row
  // 200 + p their second derivatives.
  double& at(i64 e, i64 row) {
    return rows_[static_cast<std::size_t>(kFactComponents * row + e - 1)];
  }
  std::vector<double> rows_;
  std::vector<double> weights_;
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
