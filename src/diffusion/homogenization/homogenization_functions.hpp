// Homogenization functions: one transport coefficient per element from the
// per-phase values of a finite volume and the phases' weights
// (Hashin-Shtrikman bounds with several choices of the reference phase,
// the Wiener bounds, labyrinth factors, an interpolation of logarithms).
// Values are V(k, p) at (p - 1) n + k, k = 1..n elements, p = 1..m phases.
#pragma once

#include "support/types.hpp"

namespace vn {

// Function 1..17 into result (16 and numbers outside 1..17 leave it as it
// is); error 0 on success, 1 on failure, with the failure's message lines
// when `report` is true.
void mrxeffmob2(i64 function, i64 parameter, const i64* included, i64 m, i64 n, i64& error,
                const double* weights, const double* values, double* result, bool report);
// The solver's entry: always reports.
void mrxeffmob(i64 function, i64 parameter, const i64* included, i64 m, i64 n, i64& error,
               const double* weights, const double* values, double* result);
// The exported entry with its own argument order.
void homogenization_function(i64 function, i64 parameter, i64 m, i64 n, const i64* included,
                             const double* weights, const double* values, double* result,
                             bool report, i64& error);

}  // namespace vn
