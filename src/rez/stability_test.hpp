// Stability test of a phase after its calculation (switched on by gzsta).
//
// Minimal form: the test comes later; it sets error 1199 under its name,
// which the phase engine clears, so that results stand.
#pragma once

#include "support/types.hpp"

namespace vn {

void gzisc(i64 lokph, double* result, Ws w);

}  // namespace vn
