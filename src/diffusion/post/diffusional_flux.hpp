// The diffusional flux of a component at a grid point of a stored time
// step: J_k = -(1/Vm) sum_j D_kj du_j/dz in the volume-fixed frame (JV,
// chemical diffusivities against a reference element) or the
// lattice-fixed frame (JL, intrinsic diffusivities), in moles per unit
// area and time.
#pragma once

#include "support/types.hpp"

namespace vn {

// Flux kinds of descriptor word 4.
inline constexpr i64 kVolumeFixedFlux = 1;
inline constexpr i64 kLatticeFixedFlux = 2;
// Component word 0 under the lattice-fixed kind: the flux whose product
// with the molar volume is the lattice velocity, minus the sum of the
// lattice-fixed fluxes of the phase's elements that occupy volume.
inline constexpr i64 kLatticeVelocityComponent = 0;

// result := the flux of component desc[3] (flux kind desc[4]: 1 JV, 2
// JL) in the phase of phase record lap at grid point i of the region
// whose definition is def (n points), time step lts. JV at the region's
// ends is the boundary flux stored in the component's element record.
// The marker when a value cannot be read or formed. Errors (routine
// "CALFLX"): 1002 "NO SUCH COMPONENT", 1000 "CANNOT SELECT A REF.
// COMPONENT", 1000 "UNKNOWN FLUX TYPE".
void calflx(i64 lts, i64 def, i64& lap, i64 i, i64 n, double& result, const i64* desc, Ws rez,
            Ws p3, Ws iw);

}  // namespace vn
