// The output of the collected plot-data blocks: lines drawn on the open
// plot page, an EXP text file for the experimental-data interpreter, or
// the rows of a table.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kCurvePlotMode = 1;
inline constexpr i64 kCurveExpMode = 2;
inline constexpr i64 kCurveTableMode = 3;

// The geometry of the open plot page in plot centimetres: origins, axis
// lengths, tic size and character size. The page sets it before its
// curves are drawn; labels, legends and Z tics are placed by it.
struct MapdatBlock {
  double x_origin = 0.0;
  double x_length = 0.0;
  double y_origin = 0.0;
  double y_length = 0.0;
  double tic = 0.0;
  double char_size = 0.0;
};
extern MapdatBlock mapdat;

// Writes the collected blocks in the walking order: mode 1 draws every line
// (tie-lines as separate pairs) over the Kirkendall planes of a DISTANCE
// axis, numbering the lines drawn and, with curve labels on, labelling
// each; mode 2 writes EXP blocks on the unit
// (preceded by the EXP header when `header` is true), mode 3 writes one
// table row per point of every Y column: the Y value (the independent
// variable) then every X column. No collected value: 1001 "NO DATA TO
// PLOT" (PSTLCP).
void write_collected_curves(Ws post, i64 mode, i64 unit, bool header);
// The right margin of the lines of a table on the unit: the terminal's
// width on the default output unit, a file's lines unbroken. The header
// and the rows share it, so that the columns stay under their titles.
i64 table_right_margin(i64 unit);

// One line through the np points (value k at x[k - 1]) in axis values;
// points with the plot no-value marker are skipped, so the line bridges
// them. nothing_drawn stays true when no segment was drawn.
void pstdln(i64 np, const double* x, const double* y, bool& nothing_drawn, Ws post);
// The points taken as separate pairs (tie-lines) from the first complete
// point on: a pair whose second point is missing is not drawn.
void pstdti(i64 np, const double* x, const double* y, bool& nothing_drawn, Ws post);

// The label of one line: its drawn-curve number where the line passes the
// middle of its visible X range, and its legend line (number, X and Y
// labels, the Z text with a Z axis, the plot-curve number) at the top right
// of the plot, one character size lower for every line before it. Unit -1
// draws on the page; any other unit writes EXP label lines.
void pstlcu(i64 unit, i64 np, i64 x_axis, i64 y_axis, const double* x, const double* y,
            const std::string& x_label, const std::string& y_label, i64 plot_curve,
            i64 drawn_curve, Ws post);
// Tics across one line where its Z values pass each of the ten steps of
// the Z range, each numbered by its step; `write` true writes them as EXP
// lines on the unit, else they are drawn. A Z range of 0 is reported
// (" DZ = 0 IN PSTICZ ") and a tiny step used. Drawn tics are cut to the
// triangle and the third axis as the plot record says, through the
// segment drawer, whatever the two flags.
void psticz(const double* x, const double* y, const double* z, i64 np, double cs, double zmin,
            double zmax, bool triangular, bool clip, i64 unit, bool write, Ws post);
// EXP label lines: the plot-condition text at (0.0, 1.12) and the Z-axis
// text at (0.0, 1.05), each only when not empty.
void putpct(i64 unit, Ws post);
void putztx(i64 unit, Ws post);

}  // namespace vn
