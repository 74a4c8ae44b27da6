// The quasichemical ionic liquid: an ionic two-sublattice liquid turned
// into a one-sublattice phase of quasi-species, one per cation-anion pair
// (and each cation's metal where the anion sublattice holds the vacancy),
// with a quasichemical configurational term in place of the ideal entropy.
#pragma once

#include "rez/gibbs/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// Limits of the model's tables.
inline constexpr i64 kQuasiCations = 15;
inline constexpr i64 kQuasiAnionPlaces = 10;
inline constexpr i64 kQuasiNeutrals = 10;
inline constexpr i64 kQuasiSpecies = 10;

// Model record types chained from word 8 of the quasi-species phase.
namespace quasi_record {
inline constexpr i64 kPairs = 1;
inline constexpr i64 kMetals = 2;
inline constexpr i64 kCation = 3;
inline constexpr i64 kAnion = 4;
inline constexpr i64 kNeutrals = 5;
}  // namespace quasi_record
// Words of those model records (linked through word 0): the type, the
// number n of entries, and the n entries from word 3 on (the cation record
// has n reals behind them).
namespace quasiw {
inline constexpr i64 kNext = 0;
inline constexpr i64 kType = 1;
inline constexpr i64 kCount = 2;
// Entry u (from 1) of a record.
constexpr i64 entry(i64 u) { return 2 + u; }
// Behind the n entries of the pair record, the bond number z and the two
// weights of pair u (reals).
constexpr i64 bond_number(i64 n) { return n + 3; }
constexpr i64 weight_a(i64 n, i64 u) { return n + 3 + u; }
constexpr i64 weight_b(i64 n, i64 u) { return 2 * n + 3 + u; }
// Behind the n entries of a cation record, the weight b of entry u (real).
constexpr i64 cation_weight_b(i64 n, i64 u) { return 2 + n + u; }
}  // namespace quasiw

// Enters the phase "QUASION_" + the name of ionic liquid lokph with its
// quasi-species, bond number z, and hangs the model's records on it.
void gzqil2(i64 lokph, double z, Ws w);
// The configurational term of composition set ics of the quasi-species
// phase into slot 1 of the result arrays (assigned, with exact first and
// second derivatives).
void gzqil3(i64 lokph, i64 ics, Ws w);

}  // namespace vn
