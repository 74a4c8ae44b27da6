// Molar volumes of the phases, kept with the diffusion data in the REZ
// workspace: one volume record a phase, chained from word 17 of the
// diffusion-data record, with the function "VS" of T, P and TIME that a
// VS record of the database gives.
#pragma once

#include "support/types.hpp"

namespace vn {

// Words of a volume record.
namespace volrec {
inline constexpr i64 kWords = 7;
inline constexpr i64 kNext = 1;      // the next record of the chain
inline constexpr i64 kPhase = 2;     // the REZ phase, 0 for a name that is no phase
inline constexpr i64 kName = 3;      // words 3-5: the phase name, 24 characters
inline constexpr i64 kFunction = 6;  // the link to the ranges of the function
}  // namespace volrec

// Every phase without a volume record gets the default molar volume
// 1.0E-5 m3/mol, and every volume record its phase index.
void dcvldt(Ws diffusion, Ws rez);

}  // namespace vn
