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

// Stepping and mapping (zuvo/stepmap/start_constitution_repair.cpp).
// Entered sets that are not stable (status 0) of equilibrium record leq
// try the default constitutions of their phase and keep one that differs
// from the other sets of the phase. flag in: 0 treats only phases with a
// set of status 1 or more, otherwise every phase; out: 1 when a set got a
// constitution with a driving force above 1e-6, else 0. Every error is
// cleared.
void qbrsph2(i64& flag, i64 leq, Ws w, Ws g);

}  // namespace vn
