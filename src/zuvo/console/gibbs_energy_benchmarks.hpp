// Timing of the Gibbs energy engine on the phases of the current
// equilibrium: Gibbs energies phase by phase, and passes over all phases
// with every first and second derivative with respect to the site
// fractions. Temperatures are drawn from the generator, seeded anew at the
// start of every run, so that each run evaluates the same states. The runs
// leave T, P and the constitutions of the Gibbs energy system changed: the
// next calculation sets its own.
#pragma once

#include <span>

#include "support/types.hpp"

namespace vn {

// Fractions of one constitution, phases of a derivative run and results of
// one derivative evaluation that the runs hold.
inline constexpr i64 kBenchmarkFractions = 200;
inline constexpr i64 kBenchmarkPhases = 500;
inline constexpr i64 kBenchmarkResults = 40'000;

// The two states (T, P) of the runs: A (1000 K, 101025 Pa) and B (1500 K,
// 101025 Pa).
void gettpab(double* a, double* b);
// Constitutions A and B of composition set 1 of the phase: on a sublattice
// of n > 1 constituents each gets 0.5/n, except the first (A) or the last
// (B), which gets the rest; a single constituent gets 1. Both are made
// acceptable by checkyf with the smallest fraction of the ROVA-3 workspace.
// A phase with more constituents than the arrays hold: 1622 "TOO MANY
// CONSTITUENTS" (routine "GETYFRACTIONSAB").
void getyfractionsab(std::span<double> a, std::span<double> b, i64 phase, Ws w, Ws g);
// Seconds of the system clock.
double benchmark_clock();

// Times n Gibbs energy evaluations (rounded up to an even number, the
// states and constitutions A and B in turn) of composition set 1 of the
// phase of the phase record, at temperatures drawn between 500 and 1500 K,
// and writes the time and the time per evaluation on the output unit.
// Returns at the first error with it set.
void benchmark_phase(i64 record, i64 n, Ws w, Ws g);
// benchmark_phase for every phase record of the current equilibrium whose
// status is 0 or more.
void benchmark_rez(i64 n, Ws w, Ws g);

// One evaluation with derivatives: T and P, the constitution, G into
// results[0], then for each constituent of a sublattice of more than one
// constituent its first derivative followed by its second derivatives with
// itself and every later such constituent (1 + m + m(m+1)/2 results for m
// of them). More results than the array holds: 1622 "TOO MANY
// DERIVATIVES" (routine "BENCHMARK2_EVALUATE"), nothing evaluated.
void benchmark2_evaluate(i64 phase, i64 set, const double* tp, const double* y,
                         std::span<double> results, Ws g);
// Times n passes of benchmark2_evaluate over every phase record with a
// status of 0 or more (states and constitutions A in odd passes, B in even
// ones) and writes the time and the time per pass. More phase records than
// the run holds: 1600 "TOO MANY PHASES" (routine "BENCHMARK2_REZ").
void benchmark2_rez(i64 n, Ws w, Ws g);

}  // namespace vn
