// The interface state of a homogenization run after each accepted step:
// one interface-state record per interface point of every cell (root word
// 16) with its position, velocity, temperature and chemical potentials now
// and at the previous step; and, in the diffusion time step being stored,
// one record per moving interface with its velocity and the matrix phases
// on both sides, with, for multicomponent systems, the interface's
// chemical potentials (or activities) of the elements whose potential
// changed most.
#pragma once

#include "support/types.hpp"

namespace vn {

// Boundary-condition type of a cell's outer boundary that moves as an
// interface to a gas.
inline constexpr i64 kGasInterfaceBoundary = 9;

// Updates the interface-state chain of the run (built anew when `rebuild`
// is true or when it does not exist yet) for the step of length timestep
// ending at `time`, and writes the interface data of time step time_step.
// error non-zero after a failure, "ERROR IN MRXINTSTATE" written.
void mrxintstate(i64 time_step, i64 settings, double timestep, double time, Ws iw, Ws rova3,
                 Ws rez, Ws scratch, double* work, i64& error, bool rebuild);

// Releases the interface-state chain from head (root word 16), each record
// with its two potential arrays of nel reals, and clears head.
void release_interface_states(Ws iw, i64& head, i64 nel);

// The interface data of time step time_step from the interface-state
// chain; error 1 with "NO MATRIX PHASE" for a region without one.
void mrxintstate_1(i64 time_step, i64 settings, Ws iw, double* work, i64& error);

// Releases every record of the chain from head (linked through word
// `link`, each of `size` words) and clears head.
void mrxintstate_2(i64& head, i64 link, i64 size, Ws iw);

// The elements whose potentials a (now) and b (before) differ most, but
// always n - 2 of them: the first n - 2 are flagged, then each of the last
// two replaces the first flagged element whose change is smaller. flags
// and differences get n entries; for n <= 2 nothing is flagged.
void mrxintstate_3(i64 n, const double* a, const double* b, bool* flags, double* differences);

}  // namespace vn
