// The species table: a flat copy of every species' stoichiometry (in
// elements, or in the defined components), atoms and charge, read by the
// iteration instead of the Gibbs energy system.
#pragma once

#include <algorithm>

#include "support/types.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"

namespace vn {

// Fills iqspec/qspec. Errors 1600 "TOO MANY SPECIES" and "TOO MUCH STOI"
// (routine QSPINI).
void qspini(Ws w, Ws g);
// Most entries of one species: one per component and the vacancy.
inline constexpr i64 kMaxSpeciesEntries = 81;
// Table words: species s has its entry count at kSpeciesCountBase + s, and
// entry i is at kSpeciesEntryBase + i.
inline constexpr i64 kSpeciesCountBase = 5000;
inline constexpr i64 kSpeciesEntryBase = 10000;

// One species back from the table: n entries (elements or components;
// arrays of kMaxSpeciesEntries places), factors, atoms and charge. An
// unknown species gives n = 0.
void qgssps(i64 species, i64& n, i64* elements, double* factors, double& atoms,
            double& charge);

// The entries of one species read in place from the table (what qgssps
// copies out): n entries, the elements (or components) and their factors.
// An unknown species gives n = 0.
struct SpeciesEntries {
  i64 n = 0;
  const i64* elements = nullptr;
  const double* factors = nullptr;
};
inline SpeciesEntries species_entries(i64 species) {
  if (species < 1 || species > kSpeciesTableSpecies) return {};
  const i64 first = iqspec[species];
  return {std::clamp<i64>(iqspec[kSpeciesCountBase + species], 0, kMaxSpeciesEntries),
          &iqspec[kSpeciesEntryBase + first], qspec.at(kSpeciesEntryBase + first)};
}
// The charge of a species in the table (0 for an index outside it), read in
// place as species_entries reads its elements.
inline double species_charge(i64 species) {
  if (species < 1 || species > kSpeciesTableSpecies) return 0.0;
  return qspec[kSpeciesCountBase + species];
}
void qgsspz(i64 species, i64& n, i64* elements, double* factors, double& atoms,
            double& charge);
// As qgssps, nothing done when the species is the one handed out last.
void qgssps_old(i64 species, i64& n, i64* elements, double* factors, double& atoms,
                double& charge);
// Copies n integers and loads n reals from words.
void qgspas(i64 n, i64* integers_out, const i64* integers, double* reals_out, const i64* words);

}  // namespace vn
