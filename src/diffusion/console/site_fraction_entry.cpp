/*
 * Sorts a phase's constituent records by sublattice, chooses one on each to leave out, reads a
 * profile for each of the others and fills the left-out one with the remainder to 1. The
 * independent marks are cleared while sorting and set just before each read, so a left-out record
 * ends with 0. Each profile is stored as soon as it is read: an error in a later one leaves the
 * earlier ones in the workspace and the remainders not computed.
 */
#include "diffusion/console/site_fraction_entry.hpp"

#include <array>
#include <vector>

#include "database/database.hpp"
#include "diffusion/console/grid_types.hpp"
#include "diffusion/data/data.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// True when the species is one element, alone and without charge.
bool is_element(i64 species, Ws rez) {
  i64 n = 0;
  std::array<i64, kMaxSpeciesElements> elements{};
  std::array<double, kMaxSpeciesElements> factors{};
  double atoms = 0.0;
  double charge = 0.0;
  gssps(species, n, elements.data(), factors.data(), atoms, charge, rez);
  if (error_pending()) return false;
  // The factor must be exactly 1, so a species of two atoms of one element fails here.
  return n == 1 && factors[0] == 1.0 && charge == 0.0;
}

// The constituent records of one sublattice, in chain order.
struct Sublattice {
  std::vector<i64> records;
  i64 left_out = 0;
};

}  // namespace

void enter_site_fractions(std::string& line, i64& pos, i64 d, i64 lap, i64 points, i64 dependent,
                          const double* grid, Ws iw, Ws rez) {
  std::vector<Sublattice> sublattices;
  for (const i64 c : chain<DiffusionRecord>(iw, iw[lap + phrec::kSites])) {
    if (!is_element(iw[c + siterec::kSpecies], rez)) {
      // An error of the species lookup stays pending as it is; the phase is refused only when the
      // lookup itself worked.
      if (!error_pending()) st2err(1000, "DMECMP", "NOT POSSIBLE WITH THIS TYPE OF PHASE");
      return;
    }
    const i64 s = iw[c + siterec::kSublattice];
    if (s < 1) continue;
    // Sublattice numbers start at 1 and may come in any order: a first record on sublattice 3
    // makes three entries, the first two empty until their records turn up.
    if (static_cast<i64>(sublattices.size()) < s) sublattices.resize(static_cast<std::size_t>(s));
    sublattices[static_cast<std::size_t>(s - 1)].records.push_back(c);
    iw[c + siterec::kIndependent] = 0;
  }
  const i64 header = lgwvok(rez);
  const i64 vacancy = header > 0 ? rez[header + ddr::kVacancySpecies] : 0;
  const i64 dependent_species = dependent > 0 ? ispeln(dependent, rez) : 0;
  reserr();
  for (Sublattice& s : sublattices) {
    if (s.records.empty()) continue;
    i64 held_vacancy = 0;
    i64 held_dependent = 0;
    for (const i64 c : s.records) {
      const i64 sp = iw[c + siterec::kSpecies];
      if (vacancy > 0 && sp == vacancy) held_vacancy = c;
      if (dependent_species > 0 && sp == dependent_species) held_dependent = c;
    }
    if (held_vacancy != 0) {
      // With the vacancy, C and N on a sublattice and C dependent, C is left out and the vacancy's
      // profile is asked for; with the vacancy and C alone, the vacancy is left out and C is
      // entered.
      s.left_out = s.records.size() > 2 && held_dependent != 0 ? held_dependent : held_vacancy;
    } else {
      s.left_out = held_dependent != 0 ? held_dependent : s.records.back();
    }
  }
  const bool automatic = iw[d + regrec::kAutomaticGrid] == 1;
  std::vector<double> values(static_cast<std::size_t>(points), 0.0);
  for (const Sublattice& s : sublattices) {
    for (const i64 c : s.records) {
      if (c == s.left_out) continue;
      iw[c + siterec::kIndependent] = 1;
      const std::string name = rez_species_name(iw[c + siterec::kSpecies], rez);
      if (error_pending()) return;
      logtofileandfirelogevent(output_unit(), concat({"PROFILE FOR ", name}));
      i64 n = points;
      dinvct(line, pos, values.data(), n, 0.0, 0.0, false, automatic, grid, points, iw);
      if (error_pending()) return;
      const i64 first = iw[c + siterec::kValueIndex];
      for (i64 k = 0; k < points; ++k) storr(first + k, iw, values[static_cast<std::size_t>(k)]);
    }
  }
  // What the entered constituents leave of each sublattice.
  for (const Sublattice& s : sublattices) {
    // Zero is left only for a number in the sublattice sequence that no record carried.
    if (s.left_out == 0) continue;
    const i64 target = iw[s.left_out + siterec::kValueIndex];
    for (i64 k = 0; k < points; ++k) {
      double sum = 0.0;
      for (const i64 c : s.records) {
        if (c != s.left_out) sum += loadr(iw[c + siterec::kValueIndex] + k, iw);
      }
      // Entered fractions of 0.2 and 0.3 at a grid point leave 0.5 here; a constituent alone on
      // its sublattice gets 1 everywhere.
      storr(target + k, iw, 1.0 - sum);
    }
  }
}

}  // namespace vn
