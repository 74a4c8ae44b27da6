// The element make-up of a phase's constituents, read once so that the
// mole fractions of many constitutions of one phase (the points of a grid)
// need no walk of the phase structure each.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// What gsgxf reads of a phase's structure besides the fractions: per
// listed constituent (in the order of a site-fraction array) the site
// number of its sublattice and the element factors of its species.
struct PhaseElementMap {
  i64 places = 0;             // listed constituents that gsgxf counts
  i64 largest = 0;            // largest element index met
  std::vector<double> sites;  // per place
  std::vector<i64> first;     // per place: start in elements/factors; places + 1 entries
  std::vector<i64> elements;
  std::vector<double> factors;
  // What setting the fractions reads besides them: per place the word its
  // fraction of set 1 is kept in; per sublattice its last place + 1, its
  // site number and the end of its entries in the atom lists, which hold
  // each place but vacancies with the atoms of its species.
  std::vector<i64> words;
  std::vector<i64> sublattice_end;
  std::vector<double> sublattice_sites;
  std::vector<i64> sublattice_atoms_end;
  std::vector<i64> atom_places;
  std::vector<double> atom_factors;
  // The places' words and atoms serve only when there is a word per place.
  bool charged = false;          // a species of the phase has a charge
  bool disordered_part = false;  // setting the fractions also sets a disordered part's
};

// Reads the map of composition set 1 of the phase. False when the phase's
// site numbers follow from its constitution (ionic liquid) or the
// structure cannot be read as gsgxf reads it (an error met is cleared:
// gsgxf meets it again); such a phase is left to gsgxf.
bool read_phase_element_map(i64 phase, PhaseElementMap& map, Ws w);

// x[i - 1] := the mole fraction of element i, i = 1 ... n, for the site
// fractions y of the listed constituents: the values gsgxf gives once
// those fractions are set, to the last bit; 0 beyond the largest element
// index met.
void mole_fractions_from_map(const PhaseElementMap& map, const double* y, i64 n, double* x);

// The moles of atoms per formula unit of the constitution y as setting the
// fractions (gspyfg) gives them, to the last bit: per sublattice the sum
// of fraction x atoms over its constituents but vacancies, times its site
// number, summed.
double atoms_from_map(const PhaseElementMap& map, const double* y);

}  // namespace vn
