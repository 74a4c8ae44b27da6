#include "rez/data/phase_element_map.hpp"

#include <algorithm>
#include <array>

#include "rez/data/element_fractions.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/site_fractions.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// The structure as gsphs gives it, in scratch that grows once to the
// largest phase met.
struct Structure {
  i64 nsub = 0;
  i64 counts[kMaxSublattices + 1] = {};
  double sites[kMaxSublattices] = {};
  double sums[3] = {};
  std::vector<i64> species;
  std::vector<double> fractions;
};

Structure& scratch() {
  static Structure st;
  return st;
}

void clear(PhaseElementMap& map) {
  map.places = 0;
  map.largest = 0;
  map.sites.clear();
  map.first.assign(1, 0);
  map.elements.clear();
  map.factors.clear();
  map.words.clear();
  map.sublattice_end.clear();
  map.sublattice_sites.clear();
  map.sublattice_atoms_end.clear();
  map.atom_places.clear();
  map.atom_factors.clear();
  map.charged = false;
  map.disordered_part = false;
}

// False with the error cleared when an error is pending.
bool fine() {
  if (!error_pending()) return true;
  reserr();
  return false;
}

}  // namespace

bool read_phase_element_map(i64 phase, PhaseElementMap& map, Ws w) {
  clear(map);
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (!fine()) return false;
  if (rez_detail::bit(w, rec + phw::kBits, phase_bit::kIonicLiquid)) return false;
  Structure& st = scratch();
  const auto places = static_cast<std::size_t>(constitution::constituent_count(w, rec)) + 1;
  if (st.species.size() < places) st.species.resize(places);
  if (st.fractions.size() < places) st.fractions.resize(places);
  i64 set = 1;
  gsphs(phase, set, st.nsub, st.counts, st.species.data(), st.fractions.data(), st.sites,
        st.sums, w);
  if (!fine()) return false;
  i64 k = 0;
  i64 elements[kMaxSpeciesElements];
  double factors[kMaxSpeciesElements];
  for (i64 l = 0; l < st.nsub; ++l) {
    for (i64 c = 0; c < st.counts[l]; ++c, ++k) {
      i64 n = 0;
      double atoms = 0.0;
      double charge = 0.0;
      gssps(st.species[static_cast<std::size_t>(k)], n, elements, factors, atoms, charge, w);
      if (!fine()) return false;
      for (i64 i = 0; i < n; ++i) {
        const i64 el = elements[i];
        if (el <= 0) continue;
        // gsgxf refuses such an element for every point.
        if (el > kMaxElementIndex) return false;
        map.elements.push_back(el);
        map.factors.push_back(factors[i]);
        map.largest = std::max(map.largest, el);
      }
      map.sites.push_back(st.sites[l]);
      map.first.push_back(static_cast<i64>(map.elements.size()));
      const i64 species = st.species[static_cast<std::size_t>(k)];
      const bool vacancy = gstssp(species_bit::kVacancy, species, w);
      map.charged = map.charged || gstssp(species_bit::kNegative, species, w) ||
                    gstssp(species_bit::kPositive, species, w);
      // The species read above: no error is expected; one leaves the map
      // to the mole fractions alone.
      if (!fine()) map.charged = true;
      if (!vacancy) {
        map.atom_places.push_back(k);
        map.atom_factors.push_back(atoms);
      }
    }
    map.sublattice_end.push_back(k);
    map.sublattice_sites.push_back(st.sites[l]);
    map.sublattice_atoms_end.push_back(static_cast<i64>(map.atom_places.size()));
  }
  map.places = k;
  // The fraction words in the order the fractions are set: the listed
  // constituents of each sublattice in turn.
  const i64 lsub = w[rec + phw::kSublattices];
  for (i64 l = 1; l <= w[lsub]; ++l) {
    for (const i64 con : chain(w, w[lsub + sublw::first_constituent(l)])) {
      if (constitution::listed(w, con)) map.words.push_back(constitution::fraction_word(con, 1));
    }
  }
  map.disordered_part = rez_detail::bit(w, rec + phw::kBits, phase_bit::kOrdered);
  return true;
}

double atoms_from_map(const PhaseElementMap& map, const double* y) {
  // The products and sums, and their order, are those of gspyfg.
  double total = 0.0;
  std::size_t j = 0;
  const i64* places = map.atom_places.data();
  const double* factors = map.atom_factors.data();
  for (std::size_t l = 0; l < map.sublattice_atoms_end.size(); ++l) {
    double atom_sum = 0.0;
    for (const auto end = static_cast<std::size_t>(map.sublattice_atoms_end[l]); j < end; ++j) {
      atom_sum += y[places[j]] * factors[j];
    }
    total += map.sublattice_sites[l] * atom_sum;
  }
  return total;
}

void mole_fractions_from_map(const PhaseElementMap& map, const double* y, i64 n, double* x) {
  // The products and sums, and their order, are those of gsgxf.
  std::array<double, kMaxElementIndex + 1> amount;
  std::fill_n(amount.begin(), map.largest + 1, 0.0);
  for (i64 k = 0; k < map.places; ++k) {
    const auto place = static_cast<std::size_t>(k);
    const double weight = map.sites[place] * y[k];
    for (i64 j = map.first[place]; j < map.first[place + 1]; ++j) {
      const auto at = static_cast<std::size_t>(j);
      amount[static_cast<std::size_t>(map.elements[at])] += map.factors[at] * weight;
    }
  }
  double total = 0.0;
  for (i64 i = 1; i <= map.largest; ++i) total += amount[static_cast<std::size_t>(i)];
  const i64 written = std::min(map.largest, n);
  for (i64 i = 1; i <= written; ++i) {
    // A constitution without any element (vacancies only) has no composition.
    x[i - 1] = total != 0.0 ? amount[static_cast<std::size_t>(i)] / total : 0.0;
  }
  std::fill(x + std::max<i64>(written, 0), x + n, 0.0);
}

}  // namespace vn
