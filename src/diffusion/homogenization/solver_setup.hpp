// The last link of a homogenization run's set-up: the solver's tables of
// elements and pairs, the subregions' phase sets and inactive phases, the
// homogenization function's phase references, the interpolation scheme and
// its branches, the Jacobians' patterns, the boundary-condition types and
// the activity boundary condition; then the time loop. Also the lattice-
// fixed frame's conversion of the grid to true volumes and moles.
#pragma once

#include "support/types.hpp"

namespace vn {

// Error codes of the set-up (codes of called routines are passed on).
inline constexpr i64 kHomSurfaceEnergyError = 206;
inline constexpr i64 kHomSchemeError = 801;
inline constexpr i64 kHomInterfacePropertiesError = 802;
inline constexpr i64 kHomNoUniquePhasesError = 803;
inline constexpr i64 kHomInterfaceStartError = 804;
inline constexpr i64 kHomInterfaceAdjustError = 805;

// Completes the structure and runs `mrxsim` with the same arguments; error:
// its result, or the code of the first failure here (1 for a refused
// combination, the labyrinth function or a recalculation). no_questions is
// the time loop's no-questions flag.
void mrxws4(Ws iw, Ws rova3, Ws rez, Ws scratch, i64 no_questions, i64& error, double* work);

// Lattice-fixed frame: every finite volume's size and every surface's area
// of a cylindrical or spherical cell times 2 pi or 4 pi. error 1 with "ERROR
// RECALCULATING VOLUME" outside that frame.
void mrxws4_recalc_area_and_volume(i64 root, i64& error, Ws iw);
// Lattice-fixed frame: every finite volume's total moles (size / molar
// volume, its properties evaluated without the interpolation scheme) and
// moles per element. error 1 with a message on failure.
void mrxws4_recalc_moles(i64 root, i64& error, Ws iw, Ws rova3, Ws rez, Ws scratch, double* work);

}  // namespace vn
