// Small routines for one boundary of a cell in the sharp-interface model:
// lamellar interfaces, the interface-energy function of a boundary, the
// interface position in a trial state, the Gibbs-energy addition of a
// phase from its interface energy, amount-weighted u-fractions of a
// region, and whether two phases came out with the same composition.
#pragma once

#include <span>
#include <string>

#include "support/types.hpp"

namespace vn {

// True when the first phase record of one region is lamellar and that of
// the other a matrix phase; false when a region or its phases are missing.
// With mode 1 the matrix side's u-fractions at the grid point next to the
// interface go into u (as spy2au places them) and into
// the independent element records' word 4 (matrix on the right) or 5
// (matrix on the left).
bool dcipea(i64 ll, i64 lr, i64 mode, double* u, Ws iw, Ws p3, Ws rez);
// out := the interface-energy function record of boundary b of cell record
// cell between the regions ll and lr (b = -1: whether any is defined).
void dcgpst(i64& out, i64 cell, i64 b, i64 ll, i64 lr, Ws iw);
// Position and velocity of boundary b of cell record cell in the trial
// state x (x[i - 1] the unknown i). An inner boundary without interface
// record stops the operation with "LUR = 0 IN DCALEQ ".
void dgipau(double& pos, double& vel, i64 cell, i64 b, std::span<const double> x, Ws iw);
// Sets the Gibbs-energy addition of phase iph, set ics, from the interface
// energy of function func at (pos, vel, time tpa[2], temperature tpa[0]).
// Returns the error code left (0 when set). A failing command gives error
// 1990 " ERROR SETTING SURFACE TENSION" (routine "DSSTEC").
i64 dsstec(double pos, double vel, i64 func, i64 iph, i64 ics, std::string& line,
           std::span<const double> tpa, Ws iw, Ws p3, Ws rez, Ws ws2);
// u[element position] := the u-fractions of the phases of region lrg
// weighted by their amounts, the dependent element closing the sum to 1
// (80 places, element positions as the element-indexed conversions).
void desufe(i64 lrg, double* u, Ws iw, Ws p3, Ws rez);
// True when the current constitutions of the phases of records p1 and p2
// give the same u-fraction for every element other than the excluded one.
bool dcxfop(i64 p1, i64 p2, Ws iw, Ws p3, Ws rez);
// A closed-system recomputation of the current equilibrium: its potential
// and activity conditions and its fixed phases are let go, the amounts of
// the components are fixed to the mean u-fractions of time step lts, the
// equilibrium is computed, and the conditions and phase statuses are put
// back. At most 30 conditions and 30 phases are let go; more is refused
// with an error before anything changes. a and b go to the mean
// u-fractions.
void dcxqes(i64 lts, Ws iw, Ws p3, Ws ws2, Ws rez, i64 a, i64 b);

// The position in the element-indexed arrays of the diffusion code of REZ
// element iel (0-based): the vacancy element, when one is selected, takes
// the first place.
i64 element_slot(i64 iel, Ws rez);

}  // namespace vn
