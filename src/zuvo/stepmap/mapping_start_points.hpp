// Start points of the mapping tracers: calculated equilibria on a line of
// the diagram, stored in list 3 of the result store with the direction in
// which the line is to be followed. They come from the user's initial
// equilibria (list 2), from a mesh of initial equilibria over the two
// axes, or after the automatic set-up of a binary system from three
// equilibria of its own.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Start points for the new tracers (mapkod: the map state of qmbmap). The
// store workspace is passed on, not used.
void qmbtipzpf(Ws mapkod, Ws store, Ws w, Ws g);
// Turns the initial equilibria of list 2 into start points; failure comes
// back through the error state (1673 "NO INITIAL EQUILIBRIUM" asks the
// caller for an initial equilibrium, 1674 when even that gave none).
void qmpsteq(Ws store, Ws w, Ws g);
// Adds a mesh of initial equilibria over two axes (the first argument is
// not used).
void qmpsea(i64 unused, Ws store, Ws w, Ws g);
// Calculates the equilibrium at the two axis values and stores it in list
// 2 once per direction code of `codes` (up to 4, ended by 0).
void qmpsexy(double x1, double x2, const i64* codes, Ws store, Ws w, Ws g);
// The sum of the fixed mole or mass fractions of an isopleth section that
// are not axis conditions, or 0.
double qsxcond(Ws w, Ws store, Ws g);
// Global test of the current equilibrium: flag := 1 when it passed, else
// 0 (code 2005, global minimisation off, is left set for the caller).
void qglobtest(i64& flag, Ws w, Ws g);
// rec in: an equilibrium record; out: its stable phase record with the
// largest positive amount, 0 when none.
void qbnfz(i64& rec, Ws w);
// Fixes the second stable phase of equilibrium leq (status 3) at half of
// the moles; fixed := its record, value := its amount. Fewer than two
// stable phases: in mode 1 error 1330 "SINGLE PHASE REGION" (routine
// "QMB"), otherwise nothing.
void qmbxph1(i64 leq, i64 mode, i64& fixed, double& value, Ws w, Ws g);
// name := 24 characters: the record's phase name with "#" and its set.
void qphname(std::string& name, i64 unused, i64 loc, Ws w, Ws g);

}  // namespace vn
