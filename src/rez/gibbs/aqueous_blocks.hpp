// State of the aqueous model, left by the last aqueous phase calculated and
// read by the HKF electrostatic addition, the HKF models and the listings:
// the number of aqueous species, the solution totals, the per-species
// fraction, charge and activity coefficient, the Born coefficients and
// names, the G end members and their HKF standard-state corrections, the
// HKF reference data, the activity model's results, and the
// Debye-Hueckel data that a host fills. Species i is the i-th constituent
// of the aqueous phase (1-based).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kAqueousSpecies = 425;

struct Reac2Block {
  i64 aqueous_species = 0;  // counted by the last aqueous calculation
};
// Six columns of one real per species, in the parameter evaluator's order
// (value, d/dT, d/dP, d2/dT2, d2/dTdP, d2/dP2): q[k - 1][i - 1] is column k
// of species i.
struct G0electrBlock {
  double q[6][kAqueousSpecies] = {};
  double& operator()(i64 i, i64 k) { return q[k - 1][i - 1]; }
};
// Six reals (1-based through operator[]).
struct SixReals {
  double r[6] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
// Totals of the aqueous solution last calculated, which the listing shows.
struct AqsppBlock {
  double water_activity = 0.0;
  double osmotic_coefficient = 0.0;
  double ionic_strength = 0.0;    // mol/kg of water
  double solute_molality = 0.0;   // all solutes together, mol/kg of water
  double solvent_fraction = 0.0;  // the water's site fraction
};
// Per species: column 1 the site fraction (the weight of the HKF addition),
// 2 the charge, 3 log10 of the activity coefficient.
struct CompwBlock {
  double r[3][kAqueousSpecies] = {};
  double& operator()(i64 i, i64 c) { return r[c - 1][i - 1]; }
};
// Per species the Born coefficient (J/mol) and the name.
struct BornwBlock {
  RealBlock<kAqueousSpecies> coefficient;
  std::array<std::string, kAqueousSpecies> name;
};
// HKF reference data, 4675 reals: columns 1-3 of one real per species, a
// two-word and a four-word group per species, column 10 the Born
// coefficient at the reference state (cal/mol), column 11 the charge.
struct AqsrefBlock {
  double r[11 * kAqueousSpecies] = {};
  double& col(i64 i, i64 c) { return r[(c - 1) * kAqueousSpecies + (i - 1)]; }
  // Clears columns 1-3 and the two groups of species i.
  void clear_groups(i64 i) {
    for (i64 c = 1; c <= 3; ++c) col(i, c) = 0.0;
    for (i64 k = 0; k < 2; ++k) r[3 * kAqueousSpecies + 2 * (i - 1) + k] = 0.0;
    for (i64 k = 0; k < 4; ++k) r[5 * kAqueousSpecies + 4 * (i - 1) + k] = 0.0;
  }
};
// Results of the HKF activity model.
struct HkfrsBlock {
  double log_gamma_sum = 0.0;  // the fraction-weighted sum of log10 gamma
  double a_gamma = 0.0;        // A_gamma
  double a_b_gamma = 0.0;      // a * B_gamma
  double unused = 0.0;
  // The absolute and the conventional Born coefficient of species i.
  RealBlock<kAqueousSpecies> absolute_born;
  RealBlock<kAqueousSpecies> conventional_born;
};
// Ionic-strength data of the Debye-Hueckel addition, filled by a host
// through the exported block (so its seven reals keep their places).
struct IonstrBlock {
  double scale = 0.0;           // M
  double ionic_strength = 0.0;  // I
  // The derivatives of I by which the first and the second composition
  // derivatives are formed.
  double first_derivative_factor = 0.0;
  double second_derivative_factor = 0.0;
  double unused[3] = {};
};
static_assert(sizeof(IonstrBlock) == 7 * sizeof(double));
static_assert(offsetof(IonstrBlock, second_derivative_factor) == 3 * sizeof(double));

extern Reac2Block reac2;
extern G0electrBlock g0electr;
extern G0electrBlock g0elects;
extern SixReals g0electa;
extern SixReals g0dhllsl;
extern SixReals g0whole;
extern SixReals g0elwat0;
extern AqsppBlock aqspp;
extern CompwBlock compw;
extern BornwBlock bornw;
extern AqsrefBlock aqsref;
extern HkfrsBlock hkfrs;
extern IonstrBlock ionstr;

// The solvent of an aqueous phase is the species named exactly "H2O"
// (trailing blanks ignored); "H2O2" and the like are solutes.
inline bool is_aqueous_water(std::string_view name) {
  const std::size_t end = name.find_last_not_of(' ');
  return end != std::string_view::npos && name.substr(0, end + 1) == "H2O";
}

}  // namespace vn
