// Interfacial energy between a matrix phase and a precipitate.
#pragma once

#include "support/types.hpp"

namespace vn {

// Estimates the interfacial energy (J/m2) of a precipitate in a matrix at a
// temperature and composition. The estimate rests on the precipitation
// model's equilibrium calculations, which this engine does not hold yet:
// the result is 0.0 with 1000 "PIE CALCULATION FAILED" (QCSIGMB).
double qcsigma(i64 matrix_phase, i64 matrix_set, i64 precipitate_phase, i64 precipitate_set,
               i64 dependent, double temperature, const double* fractions, i64 elements,
               double matrix_volume, double precipitate_volume, Ws rova3, Ws scratch, Ws rez);

}  // namespace vn
