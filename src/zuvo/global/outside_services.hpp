// Services of subsystems above the global minimisation that it calls: the
// result store of stepping and mapping. Declared here, once, so that no
// file of this folder includes a header of a folder above it; the owner's
// header includes this one.
#pragma once

#include "support/types.hpp"

namespace vn {

// Stepping and mapping (zuvo/stepmap/result_store.cpp).
// Builds a stored equilibrium (kind 1 a point, 2 the saved copy, 3 a start
// point with its axes) of the current equilibrium in workspace `target`.
// `link` is the index of the word that is to point to the new record (0
// or below: none) and returns the new record. A full workspace ends it with
// the error set.
void qsstor(i64 kind, i64& link, i64 number, Ws target, Ws w, Ws g);

}  // namespace vn
