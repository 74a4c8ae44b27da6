// Legendre polynomials for binary interaction parameters in Legendre form.
#pragma once

#include "support/types.hpp"

namespace vn {

// The polynomial of degree `order` (0-7, or 10 for the constant 1) at x:
// value, first and second derivative into fleg[0..2]. Error 1311 for any
// other degree, fleg unchanged.
void gzlegr(i64 order, double x, double* fleg);

}  // namespace vn
