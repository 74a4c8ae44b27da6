// Kinetic external variables of the diffusion data (mobilities,
// diffusivities and the like) as state variables of the equilibrium module,
// and their columns in the equilibrium console's value listings.
//
// The registry: every kinetic variable that has been named is an entry of
// 15 words in the REZ workspace, chained through word 1 from word 20 of the
// diffusion-data record. Word 2 holds its code (-10001 for the first entry,
// then one less for each entry after it), words 3 to 14 its argument words:
// phase (-99 for XR of the whole system), composition set, species k, the
// gradient species j (four-argument kinds) or the sublattice given with the
// species (-1 for none), the dependent species, and the kind.
//
// The names are parsed and written in kinetic_variable_names.hpp, the
// values computed in kinetic_variable_values.hpp. The routines of the
// equilibrium module and of its console that reach these are declared in
// zuvo/equilibrium/outside_services.hpp and zuvo/console/outside_services.hpp.
#pragma once

#include "support/types.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

// Words of a kinetic-variable entry.
namespace kinvar {
// The word of the diffusion-data record that heads the chain.
inline constexpr i64 kChainHead = 20;
inline constexpr i64 kNext = 1;
inline constexpr i64 kCode = 2;
inline constexpr i64 kArguments = 3;  // words 3 .. 14
inline constexpr i64 kArgumentCount = 12;
inline constexpr i64 kWords = 15;
// Argument words, counted from 1.
inline constexpr i64 kPhase = 1;
inline constexpr i64 kSet = 2;
inline constexpr i64 kSpecies = 3;
inline constexpr i64 kSecond = 4;
inline constexpr i64 kDependent = 5;
inline constexpr i64 kKind = 6;
// The first code handed out.
inline constexpr i64 kFirstCode = -10001;
// Phase word of XR for the whole system.
inline constexpr i64 kWholeSystem = -99;
}  // namespace kinvar

// The entry of the kinetic variable with the code (taken negative), 0 when
// there is none or the workspace has no diffusion-data record.
i64 kinetic_variable_entry(i64 code, Ws rez);
// The code of the variable with the 12 argument words, registered at the
// end of the chain when no entry holds the same words. 0 with the error of
// the record taker when the workspace is full, or error "NO DIFFUSION DATA"
// (routine "QEXFND") without a diffusion-data record.
i64 register_kinetic_variable(const i64* arguments, Ws rez);

}  // namespace vn
