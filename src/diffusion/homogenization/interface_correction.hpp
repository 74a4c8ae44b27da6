// Keeping every phase interface of a cell near the middle of its interface
// finite volume: when one side's share of the volume has fallen well below
// its ideal value, matter of that side moves in from the neighbouring
// volume and matter of the other side moves out into the volume beyond.
// A subregion shrunk to one volume between two interface volumes is first
// reshaped into three equal parts between the two interfaces.
#pragma once

#include "support/types.hpp"

namespace vn {

// factor: a side is short when its ideal share exceeds factor times its
// actual share (the cell update passes 2.0). work: 8 nel + 2 nph reals at
// least, and what the property evaluation of a volume needs beyond that.
// error non-zero after a failure, with its message.
void mrxgridupdate_corrintlfi(i64 root, i64 cell, double factor, Ws iw, Ws rova3, Ws rez,
                              Ws scratch, double* work, i64& error);

// The matter of interface volume u by side: per element the amounts of
// its lower-only, upper-only and shared phases (word 27 x word 28 x the
// total), their substitutional sums s_low and s_up, and the compositions
// x (lower side) and y (upper side) per substitutional mole.
void mrxgridupdate_7(i64 nel, i64 nph, const i64* set_a, const i64* set_b, Ws iw, i64 u,
                     const i64* substitutional, double total, double& s_low, double& s_up,
                     double* x, double* y, double* low, double* up, double* shared);
// Moves t1 and t2 through the interface volume: direction +1 takes t1 of
// the previous volume's u-fractions in and pushes t2 of y out to the next;
// direction -1 takes t2 of the next volume's u-fractions in and pushes t1
// of x out to the previous one.
void mrxgridupdate_8(i64 direction, i64 nel, double t1, double t2, const double* u_prev,
                     const double* x, const double* y, const double* u_next, double* prev,
                     double* u, double* next);
// Puts saved moles (three blocks of nel) back into the three volumes.
void mrxgridupdate_9(i64 nel, const double* saved, Ws iw, i64 prev, i64 u, i64 next);
// Totals, mole fractions and u-fractions of the three volumes again.
void mrxgridupdate_10(Ws iw, i64 system, i64 prev, i64 u, i64 next);
// The single-volume fix of the middle volume m between the interface
// volumes before and after it.
void mrxgridupdate_hotfix(i64 m, i64 cell, i64 root, Ws iw, double* work);
void mrxgridupdate_hotfix2(i64 j, i64 m, i64 s, i64 cell, i64 root, Ws iw, double* work);

}  // namespace vn
