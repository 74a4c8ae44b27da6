// SET_INPUT_AMOUNTS: amounts of species (N(FEO)=2, B(CO2)=44) turned into
// N or B conditions on the components of each species, added to what the
// conditions already hold.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Reads "Quantity: " (N(species) or B(species), up to "=") and "Amount: "
// pairs from the line after pos until it has no more. Each component of
// the species gets amount times its share (moles, or its mass fraction of
// the species for B) added to its active N or B condition, a sum of
// 1E-10 or less removing the condition. An amount of 0 ends the command.
// flag becomes 0 when a species was read. Errors (routine QBSIA): 3223
// "MIXING "N" AND "B" ILLEGAL" (both on one line), 3222 "ONLY "N" OR "B"
// LEGAL", 3224 "SYNTAX ERROR" (no "(" as second character or no ")"), and
// those of the species look-up and the condition store; what was set
// before stays. Nothing is done while an error is pending.
void qbsia(std::string& line, i64& pos, i64& flag, Ws zw, Ws w);

}  // namespace vn
