// The residuals of the interface equations for the unknowns y: y(k), k = 1
// .. n - 1, the ln activity of the k-th independent element at the
// interface, y(n) the scaled velocity (v = -0.01 y(n) s / r). F(1) is the
// driving force (over RT) of the precipitate, raised by the added Gibbs
// energy, against the matrix at the interface; F(k + 1) the difference
// between the scaled velocity that element k's flux balance asks for and
// y(n). Every evaluation computes the matrix at the interface activities
// and the precipitate at the matrix's computed activities, and keeps the
// compositions, potentials and constitutions in the interface solver's
// state (interface_solver_state.hpp). One body, three argument lists.
#pragma once

#include "precipitation/core/interface_solver_state.hpp"
#include "support/types.hpp"

namespace vn {

// The least-squares solver's form: a2 points to the ROVA-3 workspace (Ws),
// a4 to the REZ workspace (Ws), a5 to the RwsArray; flag and the other
// arguments are not read.
void qqcic31(i64 n, double* y, double* f, i64& flag, void* a1, void* a2, void* a3, void* a4,
             void* a5, void* a6, void* a7, void* a8, void* a9);
// Powell's hybrid method's form: flag receives the pending error code (0
// when none).
void qqcic32(i64 n, double* y, double* f, i64& flag, RwsArray& a, void* unused1, void* unused2,
             Ws rova3, Ws rez);
// As qqcic31; no caller in the library.
void qqcic33(i64 n, double* y, double* f, i64& flag, void* a1, void* a2, void* a3, void* a4,
             void* a5, void* a6, void* a7, void* a8, void* a9);

}  // namespace vn
