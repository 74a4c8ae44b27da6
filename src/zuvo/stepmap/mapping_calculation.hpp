// The calculation steps that the mapping routines share: the axis values
// made the conditions of the current equilibrium, and the confirmed
// calculation of a point (a full iteration, a short one, a full one).
#pragma once

#include "support/types.hpp"

namespace vn {

// The elements of the system that the automatic set-up counts: its
// components (ZUVO header word 21). The element count of the data model
// would also count the electron that real database files define.
i64 system_elements(Ws w);

// qaxval, qtpini, qcomix and qiniid in this order; stops at an error.
void set_axes(Ws w, Ws g);
// A full iteration from a fresh count; when it succeeds (after the
// composition-set optimisation when asked for) a short one with 50
// iterations left and header word 4 at -1 (its error cleared), unless
// `short_run` is false, and a full one again. add and remove: the phase
// records that the last iteration asks to add and to remove. False with
// the error of the failing iteration set.
bool confirmed_calculation(bool optimise_sets, bool short_run, i64& add, i64& remove, Ws w, Ws g);
// The confirmed calculation of the tie-line tracer: the composition sets
// are optimised only when the first iteration proposes a phase to add.
bool tracer_calculation(i64& add, i64& remove, Ws w, Ws g);
// One full iteration from a fresh count; false with its error set.
bool single_calculation(i64& add, i64& remove, Ws w, Ws g);
// Evaluates every axis variable into a (one value per axis) and into the
// axis record's current value; false with the error set.
bool evaluate_axes(double* a, Ws w, Ws g);

}  // namespace vn
