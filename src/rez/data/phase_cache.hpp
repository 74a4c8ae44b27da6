// Blocks of the Gibbs energy engine that the data model touches: the key of
// the last phase calculation, the request block of the property front-ends
// and the disordered-part block, and the routine that drops cached phase
// results.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "support/types.hpp"

namespace vn {

// Key of the last Gibbs energy calculation: the phase index (0 while no
// valid result is held), its composition set, and what the results hold:
// 1 values only, 2 values with T, P and first fraction derivatives,
// 3 everything. A request that needs more than `content` says recalculates.
struct GsqcBlock {
  i64 phase = 0;
  i64 composition_set = 0;
  i64 content = 0;
};
// Request block of the property front-ends and of the end-member path.
struct Rez501Block {
  // 1 once the data model has changed fractions or the whole system.
  i64 fractions_changed = 0;
  // Which derivatives an end-member request wants in which row positions
  // of rez505: 1 value only; 2-4 value and one first derivative; 5-8 value,
  // two first derivatives and their cross derivative; 9 and above value,
  // one first derivative and its second derivative.
  i64 derivative_set = 0;
  // Equations per moving interface of the diffusion time step (NEQI), left
  // here by the unknown layout for the step's routines.
  i64 interface_equations = 0;
  // Composition set of the property request being calculated.
  i64 composition_set = 0;
};
// Disordered-part evaluation, as the ideal entropy leaves it.
struct GzdisBlock {
  // The site numbers of the first two or four sublattices divided by their
  // sum, reals kept bit for bit in words (compared as words).
  WordBlock<4> site_ratio;
  i64 first_sublattice_constituents = 0;
  // The ordering-check switch of partitioned phases (lowest bit), set by
  // DISORDERED_PART CHECK and cleared by initialisation.
  i64 ordering_check = 0;
};

// Request of an end-member evaluation.
struct Rez504Block {
  i64 values = 0;  // per row of the property table
  // Bit 1 T derivatives, 2 P derivatives, 3 a third variable, 4 second
  // derivatives.
  i64 request_bits = 0;
};
// Values of a property request: 31 rows of 4 reals, row k for property
// identifier k; handed whole to the routines that fill it.
struct Rez505Block {
  double r[124] = {};
  // Position p of the row of identifier k.
  double& at(i64 k, i64 p) { return r[(k - 1) * 4 + (p - 1)]; }
  // Position p of row 1, G/RT.
  double& g_over_rt(i64 p = 1) { return at(1, p); }
};
static_assert(sizeof(Rez505Block) == 124 * sizeof(double));

extern GsqcBlock gsqc;
extern Rez501Block rez501;
extern Rez504Block rez504;
extern Rez505Block rez505;
extern GzdisBlock gzdis;

// End-member and reference-state evaluation.
struct Sg594Block {
  i64 stamp = 0;  // the evaluation stamp (-1: evaluate afresh)
  // The excess model of a newly entered aqueous phase (10 PITZER, 9 HKF,
  // otherwise the default).
  i64 aqueous_model = 0;
};
extern Sg594Block sg594;

// Drops the cached phase results so that the next Gibbs energy request
// recalculates: the calculation key, and the diffusion side's caches of
// phase look-ups and constitutions (diffusion_data_hooks.workspace_changed).
void deldpst();

// Frees the global minimisation's grid of phase constitutions so that it is
// rebuilt before its next use.
void deallocateglobalgridwrapper();

}  // namespace vn

namespace vn {

// Mode of the current phase calculation, set by the engine's entry points
// before they evaluate a phase and read by every model's sums (logical
// words, true -1 and false 0).
struct GzfastBlock {
  i64 values_only = 0;            // Gibbs energy alone, no derivatives
  i64 no_second_derivatives = 0;  // first derivatives but not the second
  i64 everything = 0;             // value, first and second derivatives
};
extern GzfastBlock gzfast;

// Excess model of a Flory-Huggins polymer liquid (phase word 10).
inline constexpr i64 kFloryHugginsModel = 3;

// Result arrays of one phase calculation, one slot per property type 1-31.
// Slot 1 holds G/RT: its value and every derivative are those of G, each
// divided by R*T; the property front-ends multiply by R*T.
inline constexpr i64 kPropertySlots = 31;
// Room: constituents with first derivatives, and constituent pairs with
// second derivatives (200 constituents).
inline constexpr i64 kResultConstituents = 5000;
inline constexpr i64 kResultPairs = 20100;

// Values: per slot value, d/dT, d2/dT2, d/dP, d2/dTdP, d2/dP2 (d = 1..6).
struct Gsq0Block {
  double r[kPropertySlots * 6] = {};
  double& operator()(i64 slot, i64 d) { return r[(slot - 1) * 6 + (d - 1)]; }
};
// First derivatives with respect to the site fraction of constituent k
// (1-based, the engine's constituent numbering): per slot d/dy, d2/dydT,
// d2/dydP (d = 1..3).
struct Gsq1Block {
  double r[kResultConstituents * kPropertySlots * 3] = {};
  double& operator()(i64 k, i64 slot, i64 d) {
    return r[((k - 1) * kPropertySlots + (slot - 1)) * 3 + (d - 1)];
  }
};
// Second derivatives with respect to two site fractions: per block one real
// per slot. Block of the pair (i, j), i <= j: i + j(j - 1)/2 (iqind); an
// ideal phase keeps only the diagonal, block k for the pair (k, k).
struct Gsq2Block {
  double r[kResultPairs * kPropertySlots] = {};
  double& operator()(i64 block, i64 slot) { return r[(block - 1) * kPropertySlots + (slot - 1)]; }
};

extern Gsq0Block gsq0;
extern Gsq1Block gsq1;
extern Gsq2Block gsq2;

// Where gsq1 or gsq2 may hold non-zero words: the first `rows` rows
// (constituents of gsq1, blocks of gsq2) and in each of them the slots up
// to `slots`. Every word outside is zero, so that a clear of the region
// leaves the whole array zero.
struct ResultRegion {
  i64 rows = 0;
  i64 slots = 0;
};
extern ResultRegion first_derivative_region;
extern ResultRegion second_derivative_region;

// Whether a region of `rows` result rows of `words` words each is cleared
// or moved word by word down the rows rather than row by row: for a few
// words of up to a few hundred rows, where one library call per row would
// cost more than its few stores (beyond, the rows no longer stay in the
// cache from one word to the next).
inline bool few_words_down_rows(i64 rows, i64 words) { return words <= 16 && rows <= 512; }

// The first `words` (known when compiled) of rows from .. to - 1, each
// `stride` reals, zeroed row by row with the words of a row written out.
template <i64 words>
inline void zero_few_words(double* base, i64 from, i64 to, i64 stride) {
  for (i64 r = from; r < to; ++r) {
    for (i64 i = 0; i < words; ++i) base[r * stride + i] = 0.0;
  }
}

// Zeroes the rows above `kept` of the region of gsq1 (gsq2): the caller
// knows the first `kept` rows zero already. The region becomes the first
// n constituents (blocks) with every slot; a calculation that knows which
// slots its writers filled lowers `slots` when it ends.
void clear_first_derivatives(i64 kept, i64 n);
void clear_second_derivatives(i64 kept, i64 blocks);
// Widens the regions to n constituents and `blocks` blocks of every slot:
// for a calculation that writes the arrays without clearing them first.
void note_results_written(i64 n, i64 blocks);

// Block of the pair (i, j) in either order: i + j(j - 1)/2 for i <= j.
// The product of two consecutive integers is never negative, so its half
// is a shift.
inline i64 result_pair(i64 i, i64 j) {
  const i64 lo = i <= j ? i : j;
  const i64 hi = i <= j ? j : i;
  return lo + static_cast<i64>(static_cast<std::uint64_t>(hi * (hi - 1)) >> 1);
}

// Constituent numbering of the phase calculated last: the number of
// constituents (suspended ones not counted), the number of sublattices, the
// running count of constituents at the end of sublattice 1, 2, ... (ten
// words), and the species number of constituent 1, 2, ...
inline constexpr i64 kMaxResultSublattices = 10;
struct Gsq5Block {
  i64 count = 0;
  i64 sublattices = 0;
  std::array<i64, kMaxResultSublattices> ends{};
  std::array<i64, kResultConstituents> species_numbers{};
  // Constituents up to the end of sublattice s (s = 1..10).
  i64& end(i64 s) { return ends[static_cast<std::size_t>(s - 1)]; }
  // Species number of constituent k (k = 1..kResultConstituents).
  i64& species(i64 k) { return species_numbers[static_cast<std::size_t>(k - 1)]; }
};
extern Gsq5Block gsq5;

// Control block handed to the TP-function evaluator while a phase is summed.
struct Gsq7Block {
  // Which derivatives the evaluator returns, a bit set numbered from 1 at
  // the most significant bit: 1 the first variable (T), 2 the second (P),
  // 3 a third variable, 4 the second derivatives.
  i64 request_bits = 0;
  // The workspace change counter at the start of the calculation: the
  // evaluator's cache stamp (-1 forces every function to be evaluated).
  i64 stamp = 0;
  // The phase record being summed (0 when none).
  i64 phase_record = 0;
};
extern Gsq7Block gsq7;

// Two by-products that share the same reals: the ideal entropy's diagonal
// second derivatives, and the fraction spread of a partitioned phase.
struct Gsq9Block {
  // a_s/y_k of constituent k of the last phase that is not ideal.
  double& ideal_diagonal(i64 k) { return r[k - 1]; }
  // The largest and the smallest fraction of the k-th substitutional
  // constituent over the ordering sublattices.
  double& largest_fraction(i64 k) { return r[2 * k - 2]; }
  double& smallest_fraction(i64 k) { return r[2 * k - 1]; }
  double& ordering_sublattices() { return r[401]; }
  double r[402] = {};
};
extern Gsq9Block gsq9;

// Site-number derivatives of an ionic two-sublattice liquid for one
// constituent or a pair.
struct Sg573Block {
  double p_derivative = 0.0;  // of P
  double q_derivative = 0.0;  // of Q
};
extern Sg573Block sg573;

// The stability test after each phase calculation.
struct GzstaBlock {
  i64 on = 0;  // 1 while the test runs
};
struct GzstabBlock {
  double value = 0.0;  // the stability value of the last calculation
};
extern GzstaBlock gzsta;
extern GzstabBlock gzstab;

// Quick accessors of the result arrays. Each calculates the phase (index
// iph, composition set ics) when the key differs.
// gsq0r: value = word iq (from 0) of the 31 slots of 6 reals.
void gsq0r(i64 iph, i64 ics, i64 iq, double& value, Ws w);
// gsq1r: value = word iq (from 0) of the first-derivative block of the
// constituent (sublattice, species) in ispec[0..1].
void gsq1r(i64 iph, i64 ics, const i64* ispec, i64 iq, double& value, Ws w);
// gsq2r: the slot-1 second derivative for the pair in ispec[0..3].
void gsq2r(i64 iph, i64 ics, const i64* ispec, double& value, Ws w);

// Calculation front: recalculates the phase (record lokph, composition set
// ics) when the key, the results' mode or the workspace change counter
// changed, and copies into val (up to 4 reals) what request itype asks for.
// ispec names a constituent (sublattice, species) or a pair. False after the
// warning " *** WARNING *** No turbo for phase " when the phase may not be
// calculated or the constituent is not in the phase.
bool gztrbo(i64 lokph, i64 ics, const i64* ispec, double* val, i64 itype, Ws w);
// The constituent number of (sublattice s, species sp) among the results,
// or 0.
i64 result_constituent(i64 s, i64 sp);
// The result arrays hold everything for phase record lokph and set ics
// (ics >= 1): the calculation front would copy from them without
// calculating.
bool results_hold(i64 lokph, i64 ics, Ws w);
// The values of request itype (a negative code counts as 3) from the result
// arrays into val; false when a constituent named in ispec is not among the
// results. fast: the fast path's rules (codes above 11 count as 9, code 3
// takes the pair block also for an ideal phase).
bool copy_results(i64 lokph, const i64* ispec, double* val, i64 itype, bool fast, Ws w);
// The phase engine: everything / values with first fraction derivatives /
// values only. A composition set below 1 becomes 1 (also in the caller's
// variable).
void gzqall(i64 lokph, i64& ics, Ws w);
void gzqallgy(i64 lokph, i64& ics, Ws w);
void gzqall1(i64 lokph, i64& ics, Ws w);
// G/RT (g[0]), its constituent derivatives (g[1..n]) and the packed second
// derivatives d2g[iqind(i, j) - 1] of phase index iph, set ics.
void dgzm(i64 iph, i64 ics, double* g, double* d2g, Ws w);
// The 31 property values (values only) of phase index iph, set ics.
void gsaprp(i64 iph, i64 ics, double* vals, Ws w);
// Site-number derivatives of an ionic two-sublattice liquid into sg573.
void calc_ionic_liquid_p_q_derivatives(i64 iph, i64 ics, const i64* ispec, i64 itype, Ws w);

}  // namespace vn
