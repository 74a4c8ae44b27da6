// The atomic mobility of a species in a phase as the rest of the engine
// asks for it (kinetic variables, tracer diffusivities, kinetic
// coefficients): the dispatch on the phase's data type, the mean over the
// sublattices of an element, user estimates and the vacancy factor.
#pragma once

#include "support/types.hpp"

namespace vn {

// The flag that lets ROVA-3 evaluate kinetic variables; starts at 1.
struct QexflgBlock {
  i64 keep_equilibrium = 1;
};
extern QexflgBlock qexflg;

// Words of the kinetic-variable index array (counted from 1).
namespace indy {
inline constexpr i64 kWords = 8;
inline constexpr i64 kPhase = 1;
inline constexpr i64 kSpecies = 2;
inline constexpr i64 kGradient = 3;
inline constexpr i64 kDependent = 4;
inline constexpr i64 kSet = 5;
inline constexpr i64 kSublattice = 6;
}  // namespace indy

// m := the mobility of species word 2 in phase word 1 of the index array
// (composition set word 5, sublattice word 6 or none when 0 or below) at
// the current T, P and constitution of iwg; iwp the ROVA-3 workspace.
// Failures leave m 0 and the error set: 1000 "MISSING MOBILITY/DIFFUSIVITY
// DATA FOR THIS PHASE", 8000 "MOBLITIES OF SPECIES IN ORDERED PHASES NOT
// RELEVANT" (routine "DMOBIL"). No constituent holding the element: 0.
void dmobil(double& m, const i64* indices, Ws iwp, Ws iwg);
// Tracer diffusivity d = RT*M of the species in the phase of the index
// array; data types 5 and above 7: "MISSING MOBILITY/DIFFUSIVITY DATA FOR
// THIS PHASE" (routine "DTRACD").
void dtracd(double& d, const i64* indices, Ws iwp, Ws iw);

}  // namespace vn
