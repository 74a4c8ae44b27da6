// Piecewise functions of the diffusion workspace: a chain of range records
// (rangerec), each with its kind, its inclusive limits and an expression
// tree, hung on a link word of its owner. The evaluators pick the first
// range that holds the variable and evaluate its expression; the readers
// give the temperature, pressure and heat flux of a simulation at a time
// from the global functions "T", "P" and "Q".
#pragma once

#include <span>
#include <string>

#include "support/types.hpp"
#include "support/workspace.hpp"

namespace vn {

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

// Rewrites the phase references of a matrix-function text in place, in
// upper case: L(phase#s) becomes L<phase index>L<s>, V(phase#s) likewise
// V<index>V<s>. An unknown phase ends it with the look-up's error set.
void dchfun(std::string& text, Ws rez);

// Temperature (default 273.15 K), pressure (default 100000 Pa) and heat
// flux times FACTOR (default 0) at TIME. IERR := 9 when the function is
// missing, else 0. An evaluation error is reported once and left set, and
// the default is returned. Every call first clears the error state.
double dctemp(double time, double x, i64& ierr, Ws iw);
double dcpres(double time, i64& ierr, Ws iw);
double dcdq(double time, double factor, i64& ierr, Ws iw);

}  // namespace vn
