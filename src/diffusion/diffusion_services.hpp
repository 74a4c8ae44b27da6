// Services of the diffusion module used by the database reader: records
// with their size in word 0, phase and species look-ups in the REZ
// workspace (shadow phases left out), constituent positions, diffusion
// components, zero-volume tests and the default molar volumes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Words of the diffusion-data record (REZ header word 35).
namespace ddr {
inline constexpr i64 kMobilityChain = 15;
inline constexpr i64 kZeroVolumeSpecies = 16;
inline constexpr i64 kVolumeChain = 17;
inline constexpr i64 kVacancyElement = 21;
inline constexpr i64 kVacancySpecies = 22;
inline constexpr i64 kMobilityRead = 25;
inline constexpr i64 kZeroVolumeElements = 26;
inline constexpr i64 kElectronElement = 29;
}  // namespace ddr

// A zero-filled record of n words with n in word 0; 0 and error 1000
// "FATAL ERROR IN DTAKE" (routine "DTAKE") when there is no room.
i64 dtake(i64 n, Ws w);
// Releases a record taken by dtake of n words; a record whose word 0 is
// not n is left alone with error 1000 "INCORRECT SIZE OF RECORD".
void drels(i64 record, i64 n, Ws w);
// Releases a record of n words and the records chained behind it through
// word 1 (each with the size in its word 0).
void delrec(i64 first, i64 n, Ws w);

// Phase index from a name or abbreviation among the phases whose names do
// not hold `skip`; error 1115 "NO PHASE NAMED " (routine "DGSPHA").
void dspha(std::string_view name, char skip, i64& index, Ws w);
// Species index from a name or abbreviation: "BLANK NAME" or
// "NO SPECIES NAMED " (routine "GSSPAX").
void gsspax(std::string_view name, i64& index, Ws w);

// Names of a REZ phase and species (trimmed; blank after an error).
std::string rez_phase_name(i64 phase, Ws w);
std::string rez_species_name(i64 species, Ws w);
// Number of entries of the REZ index table of header word hw.
i64 rez_table_count(i64 hw, Ws w);
// Element indices and charge of a species; false (error cleared) when it
// has none.
bool species_composition(i64 species, std::vector<i64>& elements, double& charge, Ws w);

// The constitution of a phase (composition set 1).
struct PhaseConstitution {
  i64 sublattices = 0;
  std::vector<i64> counts;   // per sublattice
  std::vector<i64> species;  // sublattice by sublattice
  std::vector<double> sites;
  i64 total() const;
  // Sublattice (1-based) of the constituent at 0-based position k.
  i64 sublattice_of(i64 k) const;
};
// Loads it; the last phase asked is kept (the cache is dropped whenever the
// REZ change counter moved).
bool gsphsc(i64 phase, PhaseConstitution& c, Ws w);
// The species number of the vacancy (the diffusion-data record's, else
// the species named VA), 0 when there is none.
i64 vacancy_species(Ws w);

// Position of the species' occurrence in sublattice s among the phase's
// constituents (set 1), vacancies not counted; 0 when absent.
i64 igspid(i64 phase, i64 set, i64 species, i64 s, Ws w);
// With s = 0 the position when the species occurs in one sublattice only
// ("SAME SPECIE ON SEVERAL SUBLATTICES" otherwise), with s its position
// there; the vacancy or an absent species: "NO SUCH SPECIE" (routine
// "KNRD", silent).
i64 knrd(i64 phase, i64 species, i64 s, Ws w);
// Position of the first occurrence, the vacancy not counted; error
// "NO SUCH SPECIE" (routine "KNRQ").
i64 knrq(i64 phase, i64 species, Ws w);

// A charged constituent in a sublattice of several constituents.
bool dccph(i64 phase, Ws w);
// An element other than the vacancy's occurring more than once among the
// constituents of the sublattices holding several constituents.
bool dcicxp(i64 phase, Ws w);
// True when the species is flagged zero-volume (its own flag, or one of
// its elements').
bool dczvsp(i64 species, i64 phase, Ws w);
// True when the element is flagged zero-volume.
bool dczvcm(i64 element, Ws w);
// First and next diffusion component (REZ elements, the electron left
// out); 0 at the end.
i64 dffc(Ws w);
i64 dfnc(i64 element, Ws w);

// Reads a piecewise temperature function from the text after pos (ranges
// "low expression ; high Y|N") into a function record stored at word
// `target` of the REZ workspace.
void dprmp1(std::string_view function, std::string& text, i64 pos, i64 target, Ws w);
// Every phase without a volume record gets the default molar volume, and
// every volume record its phase index.
void dcvldt(Ws diffusion, Ws rez);

}  // namespace vn
