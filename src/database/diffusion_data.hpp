// Diffusion data that a database retrieval adds to the REZ workspace.
#pragma once

#include "database/diffusion_records.hpp"
#include "support/types.hpp"

namespace vn {

// Words of the diffusion-data record (REZ header word 35).
namespace ddr {
inline constexpr i64 kVersion = 3;
inline constexpr i64 kMobilityChain = 15;
inline constexpr i64 kZeroVolumeSpecies = 16;
inline constexpr i64 kVolumeChain = 17;
inline constexpr i64 kKineticVariables = 20;
inline constexpr i64 kVacancyElement = 21;
inline constexpr i64 kVacancySpecies = 22;
inline constexpr i64 kMobilityRead = 25;
inline constexpr i64 kZeroVolumeElements = 26;
inline constexpr i64 kElectronElement = 29;
}  // namespace ddr

// A list record of the diffusion data (the solvent species of a phase
// mobility record, its alpha values and alpha variables, the zero-volume
// flags of species and of elements):
// word 0 its size, word 1 the number n of entries, words 2..n+1 the
// entries (a counted array from word 1).
namespace sizedlist {
inline constexpr i64 kSize = 0;
inline constexpr i64 kCount = 1;
}  // namespace sizedlist

// Removes all diffusion data read from a database (the entry used by the
// REZ and database monitors); nothing happens for a workspace without a
// diffusion-data record.
void tdbdin(Ws w);

}  // namespace vn
