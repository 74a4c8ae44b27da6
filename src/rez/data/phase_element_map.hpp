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

}  // namespace vn
