// Small REZ look-ups that the store of mobility data shares with the
// diffusion module: names, table sizes, the vacancy species and the
// constitution of a phase from the constitution cache.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Names of a REZ phase and species (trimmed; blank after an error).
std::string rez_phase_name(i64 phase, Ws w);
std::string rez_species_name(i64 species, Ws w);
// Number of entries of the REZ index table of header word hw.
i64 rez_table_count(i64 hw, Ws w);
// The species number of the vacancy (the diffusion-data record's, else
// the species named VA), 0 when there is none.
i64 vacancy_species(Ws w);
// The constitution of a phase (composition set 1) as the constitution
// cache holds it, 0-based.
struct PhaseConstitution {
  i64 sublattices = 0;
  std::vector<i64> counts;   // per sublattice
  std::vector<i64> species;  // sublattice by sublattice
  std::vector<double> sites;
  i64 total() const;
  // Sublattice (1-based) of the constituent at 0-based position k.
  i64 sublattice_of(i64 k) const;
};
// Fills c through the constitution cache; false with the error of the
// structure query pending.
bool phase_constitution(i64 phase, PhaseConstitution& c, Ws w);

}  // namespace vn
