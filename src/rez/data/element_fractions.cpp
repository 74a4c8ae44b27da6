// Element fractions of a phase from its constitution, atoms and charge per
// formula unit, site fractions from element fractions, and the comparison
// of two composition sets.

#include "rez/data/element_fractions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "rez/data/outside_services.hpp"
#include "rez/data/elements.hpp"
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

using namespace constitution;
using rez_detail::bit;

// The phase structure of one set, in scratch that grows once to the
// largest phase met.
struct Structure {
  i64 nsub = 0;
  std::vector<i64> counts;
  std::vector<i64> species;
  std::vector<double> fractions;
  std::vector<double> sites;
  double sums[3] = {0.0, 0.0, 0.0};
};

// Reads the structure of set `set` of the phase (gsphs); false with the
// error set when it fails.
bool read_structure(i64 phase, i64 set, Structure& st, Ws w) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return false;
  const std::size_t n = static_cast<std::size_t>(std::max<i64>(w[w[rec + phw::kSublattices]], 10));
  const std::size_t places = static_cast<std::size_t>(constituent_count(w, rec)) + 1;
  if (st.counts.size() < n + 1) st.counts.resize(n + 1);
  if (st.sites.size() < n) st.sites.resize(n);
  if (st.species.size() < places) st.species.resize(places);
  if (st.fractions.size() < places) st.fractions.resize(places);
  i64 s = set;
  gsphs(phase, s, st.nsub, st.counts.data(), st.species.data(), st.fractions.data(),
        st.sites.data(), st.sums, w);
  return !error_pending();
}

Structure& scratch() {
  static Structure st;
  return st;
}

// Amounts of every element (index 1 ... kMaxElementIndex) in one formula
// unit of the set; e := the largest element index met. False on error.
bool element_amounts(i64 phase, i64 set, std::array<double, kMaxElementIndex + 1>& amount,
                     i64& e, std::string_view routine, Ws w) {
  amount.fill(0.0);
  e = 0;
  Structure& st = scratch();
  if (!read_structure(phase, set, st, w)) return false;
  i64 k = 0;
  i64 elements[kMaxSpeciesElements];
  double factors[kMaxSpeciesElements];
  for (i64 l = 0; l < st.nsub; ++l) {
    const double sites = st.sites[static_cast<std::size_t>(l)];
    for (i64 c = 0; c < st.counts[static_cast<std::size_t>(l)]; ++c, ++k) {
      const double weight = sites * st.fractions[static_cast<std::size_t>(k)];
      i64 n = 0;
      double atoms = 0.0;
      double charge = 0.0;
      gssps(st.species[static_cast<std::size_t>(k)], n, elements, factors, atoms, charge, w);
      if (error_pending()) return false;
      for (i64 i = 0; i < n; ++i) {
        const i64 el = elements[i];
        if (el <= 0) continue;
        if (el > kMaxElementIndex) {
          st2err(1119, routine, "OVERFLOW");
          return false;
        }
        amount[static_cast<std::size_t>(el)] += factors[i] * weight;
        e = std::max(e, el);
      }
    }
  }
  return true;
}

// x[i - 1] := amount(i) / sum of amounts 1 ... e.
void normalise(const std::array<double, kMaxElementIndex + 1>& amount, i64 e, double* x) {
  double total = 0.0;
  for (i64 i = 1; i <= e; ++i) total += amount[static_cast<std::size_t>(i)];
  for (i64 i = 1; i <= e; ++i) {
    // A set without any element (vacancies only) has no composition.
    x[i - 1] = total != 0.0 ? amount[static_cast<std::size_t>(i)] / total : 0.0;
  }
}

}  // namespace

void gsgxf(i64 phase, i64 set, double* x, Ws w) {
  std::array<double, kMaxElementIndex + 1> amount{};
  i64 e = 0;
  if (!element_amounts(phase, set, amount, e, "GSGXF", w)) return;
  normalise(amount, e, x);
}

void gsgwf(i64 phase, i64 set, double* x, Ws w) {
  std::array<double, kMaxElementIndex + 1> amount{};
  i64 e = 0;
  if (!element_amounts(phase, set, amount, e, "GSGWF", w)) return;
  for (i64 i = 1; i <= e; ++i) amount[static_cast<std::size_t>(i)] *= wela(i, w);
  reserr();
  normalise(amount, e, x);
}

void getatomsperformulaunitandcharge(i64 phase, i64 set, double& atoms, double& charge, Ws w) {
  atoms = 0.0;
  charge = 0.0;
  Structure& st = scratch();
  if (!read_structure(phase, set, st, w)) return;
  atoms = st.sums[0];
  charge = st.sums[1];
}

void gsxtoy(i64 n, const i64* species, i64 /*unused3*/, const double* values, i64 nsub,
            const i64* counts, const i64* constituents, double* y, i64 /*unused9*/, Ws w) {
  // Every species index, given or constituent, must name a species record
  // before any of them sizes the table or any place is written.
  i64 total = 0;
  for (i64 l = 0; l < nsub; ++l) total += std::max<i64>(counts[l], 0);
  i64 largest = 0;
  i64 rec = 0;
  for (i64 i = 0; i < n; ++i) {
    ixind(species[i], rezh::kSpeciesTable, rec, w);
    if (error_pending()) return;
    largest = std::max(largest, species[i]);
  }
  for (i64 i = 0; i < total; ++i) {
    ixind(constituents[i], rezh::kSpeciesTable, rec, w);
    if (error_pending()) return;
    largest = std::max(largest, constituents[i]);
  }
  // Given values by species index, sized to the largest index in play.
  std::vector<double> table(static_cast<std::size_t>(largest) + 1, 0.0);
  for (i64 i = 0; i < n; ++i) {
    if (species[i] >= 1) table[static_cast<std::size_t>(species[i])] = values[i];
  }
  i64 place = 0;
  for (i64 l = 0; l < nsub; ++l) {
    const i64 count = counts[l];
    double remainder = 1.0;
    i64 dependent = -1;
    for (i64 c = 0; c < count; ++c, ++place) {
      const i64 sp = constituents[place];
      ixind(sp, rezh::kSpeciesTable, rec, w);
      if (!bit(w, rec + speciesw::kStatus, species_bit::kElementSpecies)) {
        st2err(1333, "GSXTOY", "ILLEGAL WITH SPECIES");
        return;
      }
      if (count <= 1) continue;
      const double value = table[static_cast<std::size_t>(sp)];
      if (value > 0.0) {
        y[place] = value;
        remainder -= value;
      } else if (dependent >= 0) {
        st2err(1334, "GSXTOY", "TOO MANY DEPENDENT FRACTIONS");
        return;
      } else {
        dependent = place;
      }
    }
    if (dependent >= 0) y[dependent] = remainder;
  }
}

}  // namespace vn
