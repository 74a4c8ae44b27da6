// The output of the collected plot-data blocks: lines drawn on the open
// plot page, an EXP text file for the experimental-data interpreter, or
// the rows of a table.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kCurvePlotMode = 1;
inline constexpr i64 kCurveExpMode = 2;
inline constexpr i64 kCurveTableMode = 3;

// Writes the collected blocks in the walking order: mode 1 draws every line
// (tie-lines as separate pairs), mode 2 writes EXP blocks on the unit
// (preceded by the EXP header when `header` is true), mode 3 writes one
// table row per point of every Y column: the Y value (the independent
// variable) then every X column. No collected value: 1001 "NO DATA TO
// PLOT" (PSTLCP).
void write_collected_curves(Ws post, i64 mode, i64 unit, bool header);

// One line through the np points (value k at x[k - 1]) in axis values;
// points with the plot no-value marker are skipped, so the line bridges
// them. nothing_drawn stays true when no segment was drawn.
void pstdln(i64 np, const double* x, const double* y, bool& nothing_drawn, Ws post);
// The points taken as separate pairs (tie-lines) from the first complete
// point on: a pair whose second point is missing is not drawn.
void pstdti(i64 np, const double* x, const double* y, bool& nothing_drawn, Ws post);

}  // namespace vn
