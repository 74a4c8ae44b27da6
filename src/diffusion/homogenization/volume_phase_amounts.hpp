// The phase amounts and chemical potentials of one finite volume at its
// own mole fractions, read from the volume's interpolation-scheme branch
// (or from the grid-point cache in a replay pass), without the effective
// mobilities and interface data of the full property evaluation: a volume
// where one side's phases are missing still gets its amounts.
#pragma once

#include "support/types.hpp"

namespace vn {

// amounts (nph reals) gets the amounts of the pairs; the nel chemical
// potentials go to the volume's potential array (word 17) and, when mu is
// given, to mu. The grid-point number the look-up used is kept in word 22.
// error 1 with the look-up's message on failure.
void hom_volume_phase_amounts(i64 settings, i64 volume, double t, Ws rova3, Ws scratch, Ws rez,
                              Ws iw, double* amounts, double* mu, i64& error);

}  // namespace vn
