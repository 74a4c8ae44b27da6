/*
 * Builds a flat species table in iqspec and qspec and copies species back out of it. Filling takes
 * the stoichiometry from the Gibbs energy system, or from the workspace's own species records when
 * the header leads to a list of them. Both routes store through the same helper, which packs the
 * entries of successive species end to end. The readers depend on an earlier fill and see its
 * result until the next one.
 */
#include "zuvo/equilibrium/species_table.hpp"

#include <algorithm>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

namespace {

// Not a valid species number, so the first qgssps_old request after a fill copies its data instead
// of being taken for a repeat.
constexpr i64 kNoneHandedOut = -10;

void too_many() { st2err(1600, "QSPINI", "TOO MANY SPECIES"); }

// Stores one species' header and entries; false with the error set.
bool store_species(i64 s, i64 n, const i64* elements, const double* factors, double atoms,
                   double charge, i64& position) {
  if (s < 1 || s > kSpeciesTableSpecies) {
    too_many();
    return false;
  }
  // Count and start position go into iqspec, atoms and charge into the same places of qspec. With
  // position 1 and n = 2, the entries land at 10001 and 10002, and the next species starts at 3.
  iqspec[kSpeciesCountBase + s] = n;
  qspec[s] = atoms;
  qspec[kSpeciesCountBase + s] = charge;
  iqspec[s] = position;
  for (i64 k = 0; k < n; ++k) {
    iqspec[kSpeciesEntryBase + position] = elements[k];
    qspec[kSpeciesEntryBase + position] = factors[k];
    ++position;
    // Tested after the increment, so reaching the limit is an error even when this was the last
    // entry.
    if (position >= kSpeciesTableEntries) {
      st2err(1600, "QSPINI", "TOO MUCH STOI");
      return false;
    }
  }
  return true;
}

}  // namespace

void qspini(Ws w, Ws g) {
  // Reset before any return, because a refill may change the data of the species that was handed
  // out last.
  iqspec.last_handed_out() = kNoneHandedOut;
  const i64 n = nsp(g);
  if (n <= 0) return;
  if (n > kSpeciesTableSpecies) {
    too_many();
    return;
  }
  i64 position = 1;
  if (w[r3h::kSpeciesStoichiometry] == 0) {
    i64 elements[kMaxSpeciesElements] = {};
    double factors[kMaxSpeciesElements] = {};
    i64 s = 0;
    for (ffsp(s, g); s != kMissingInt && s > 0; fnsp(s, g)) {
      if (s > kSpeciesTableSpecies) {
        too_many();
        return;
      }
      i64 count = 0;
      double atoms = 0.0;
      double charge = 0.0;
      gssps(s, count, elements, factors, atoms, charge, g);
      if (error_pending()) return;
      // The count is capped at the length of the two local arrays, so store_species never reads
      // past them.
      if (!store_species(s, std::min<i64>(count, kMaxSpeciesElements), elements, factors, atoms,
                         charge, position)) {
        return;
      }
    }
    return;
  }
  // Kept from one species to the next; each sets every entry it hands on.
  static std::vector<i64> components;
  static std::vector<double> factors;
  for (const i64 r : chain(w, w[r3h::kSpeciesStoichiometry])) {
    const i64 count = w[r + ssw::kCount];
    const i64 ints = w[r + ssw::kComponents];
    const i64 reals = w[r + ssw::kAmounts];
    components.assign(static_cast<std::size_t>(std::max<i64>(count, 0)), 0);
    factors.assign(components.size(), 0.0);
    for (i64 k = 0; k < count; ++k) {
      // The entries begin one word after the address held in the record, for the integers and the
      // reals alike.
      components[static_cast<std::size_t>(k)] = w[ints + 1 + k];
      factors[static_cast<std::size_t>(k)] = loadr(reals + 1 + k, w);
    }
    if (!store_species(w[r + ssw::kSpecies], count, components.data(), factors.data(),
                       loadr(r + ssw::kAtoms, w), loadr(r + ssw::kCharge, w), position)) {
      return;
    }
  }
}

void qgssps(i64 species, i64& n, i64* elements, double* factors, double& atoms,
            double& charge) {
  n = 0;
  atoms = 0.0;
  charge = 0.0;
  if (species < 1 || species > kSpeciesTableSpecies) return;
  // The entry count comes back clamped to 0..kMaxSpeciesEntries, which bounds both copies below.
  const SpeciesEntries e = species_entries(species);
  n = e.n;
  std::copy_n(e.elements, n, elements);
  std::copy_n(e.factors, n, factors);
  atoms = qspec[species];
  charge = qspec[kSpeciesCountBase + species];
}

void qgsspz(i64 species, i64& n, i64* elements, double* factors, double& atoms,
            double& charge) {
  qgssps(species, n, elements, factors, atoms, charge);
}

void qgssps_old(i64 species, i64& n, i64* elements, double* factors, double& atoms,
                double& charge) {
  // A repeated request leaves all outputs untouched, so the caller must still hold the values of
  // the previous call.
  if (species == iqspec.last_handed_out()) return;
  qgssps(species, n, elements, factors, atoms, charge);
  iqspec.last_handed_out() = species;
}

void qgspas(i64 n, i64* integers_out, const i64* integers, double* reals_out, const i64* words) {
  for (i64 k = 0; k < n; ++k) integers_out[k] = integers[k];
  loadrn(n, words, reals_out);
}

}  // namespace vn
