// Piecewise functions of the diffusion workspace: a chain of range records
// (rangerec, database/function_ranges.hpp), each with its kind, its
// inclusive limits and an expression tree, hung on a link word of its
// owner. The evaluators pick the first
// range that holds the variable and evaluate its expression; the readers
// give the temperature, pressure and heat flux of a simulation at a time
// from the global functions "T", "P" and "Q".
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "database/function_ranges.hpp"
#include "support/types.hpp"
#include "support/workspace.hpp"

namespace vn {

// Prompts for a piecewise function and stores its ranges as a chain of
// range records: the first into word LINK of IW, each further one into
// word 1 of the one before. Answers are taken from LINE from position POS
// on, and asked when the line is exhausted. NAME is shown in the
// expression prompt "NAME(variables)= ". Ranges follow each other: the next
// range starts at the high limit of the one before; "ANY MORE RANGES" (N)
// ends the chain. An error ends the prompt with the ranges read so far
// stored. The entries differ in the kind stored, the limits asked and the
// expression's variables:
//   dprmpt          kind 0, temperature limits (298.15, 6000), T, P, TIME
//   dprmp2          kind 1, time limits (0, "*" for none), T, P, TIME
//   dprmp3          kind 2, time limits, TIME
//   dprmp5          kind 4, time limits, H0, TIME
//   dprmp6          kind 5, time limits, TIME, X
// A time range with the high limit "*" has no upper limit (1e36).
void dprmpt(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw, Ws rez);
void dprmp2(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw);
void dprmp3(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw);
void dprmp5(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw);
void dprmp6(std::string_view name, std::string& line, i64& pos, i64 link, Ws iw);
// The matrix function of region record LRG, stored at region word 11 after
// its old chain is deleted: limits are the matrix phase's volume fraction
// (0, 1); the variables are L(phase#set) and V(phase#set) of each phase
// record of the region (at most 8), and an expression "SERIES" selects the
// series rule. LRG = 0: error 1234 "NO REGION" (DPRMP4), reported.
void dprmp4(std::string_view name, std::string& line, i64& pos, i64 lrg, i64 link, Ws iw,
            Ws rez);

// The matrix function of region LRG for every pair of elements of its
// matrix phase. A(i, j, phase, set) holds the matrix values of each phase
// and composition set, 80 x 80 x 40 per set; VF(phase, set) the volume
// fractions, 40 per set; IDX(element) the row of an element; N the rows in
// use. dcepps stores RES(i, j) with 80 rows a column, or, when the range
// holding the matrix phase's volume fraction is the series rule, with 20
// rows a column as dserie does. dserie: the volume-fraction-weighted
// harmonic mean of the phases' N x N blocks (N at most 20). LRG = 0: error
// 1234 " NO REGION" (DCEPPS / DSERIE), silent.
inline constexpr i64 kMatrixRows = 80;
inline constexpr i64 kMatrixPhaseSlots = 40;
inline constexpr i64 kSeriesRows = 20;
void dcepps(const double* a, double* res, const double* vf, i64 lrg, const i64* idx, i64 n,
            Ws iw, Ws rez);
void dserie(const double* a, double* res, const double* vf, i64 lrg, i64 n, Ws iw, Ws rez);

// The global function record (header word 12 chain) whose name begins
// with LETTER, 0 for none.
i64 global_function(char letter, Ws iw);

// VALUE := the function whose link word index is held by LPOS, at
// VARS = (T, P, TIME, X). Kind 0 ranges are chosen by T, kinds 1, 2 and 5
// by TIME; kinds 2 and 5 see TIME as their first variable. A range of any
// other kind leaves VALUE as it was. LPOS is moved along the chain to the
// link of the range used. No range holds the variable: error 1234
// "NO TIME RECORD" (DRTMPT), reported.
void drtmpt(i64& lpos, std::span<const double> vars, double& value, Ws iw);

// As drtmpt, but the range is chosen by VALUES(IVAR) for any kind and the
// whole vector goes to the expression. No range holds it: error 1234
// "NO FUNCTION RECORD" (DRTMLL), reported; the ranges are user input, so
// the run goes on.
void drtmll(i64& lpos, std::span<const double> values, double& value, i64 ivar, Ws iw);

// Temperature (default 273.15 K), pressure (default 100000 Pa) and heat
// flux times FACTOR (default 0) at TIME. IERR := 9 when the function is
// missing, else 0. An evaluation error is reported once and left set, and
// the default is returned. Every call first clears the error state.
double dctemp(double time, double x, i64& ierr, Ws iw);
double dcpres(double time, i64& ierr, Ws iw);
double dcdq(double time, double factor, i64& ierr, Ws iw);

}  // namespace vn
