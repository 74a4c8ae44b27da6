// What the curve extraction makes of one stored line: an ordinary curve,
// the tie-lines between two curves of a line, the polygon of an invariant
// equilibrium, tick marks of a third axis along a curve, running axis
// limits, comment continuation in block texts, and the number formats of
// EXP files. Each routine works in the extraction's modes: 1 draw, 2 write
// an EXP file on the unit, 3 fill the data table, 4 find the nearest line.
//
// A line's values of one axis form a matrix: value (k, j), row k of point
// j, lies at offset (j - 1) * rows + k - 1 of the run handed in.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The number of digits of the numbers in EXP files (SET_EXP_FILE_FORMAT).
struct MakeexpBlock {
  i64 digits = 10;
};
extern MakeexpBlock makeexp;

// The format texts: 1PEw.d and Gw.d descriptors (9 characters) and whole
// formats (80 characters) for one number, a point line with and without
// the move code, the EXP prologue's scales and its axis lengths.
void makeformat_1pe17(std::string& format);
void makeformat_g18(std::string& format);
void makeformat_one(std::string& format);
void makeformat_two(std::string& move_format, std::string& draw_format);
void makeformat_three(std::string& format);
void makeformat_four(std::string& format);

// One ordinary curve of n points (x row of the X matrix against y row of
// the Y matrix). Nothing for fewer than two points or a missing first x or
// y. Mode 3 fills rows row_counter + 1 .. + n of the row-major table (row
// width `row_width`: X(1, j) then Y(1..rows, j)) and advances the counter.
void pstdrl(i64 unit, i64 mode, i64 n, const double* x, i64 x_row, i64 x_rows,
            const double* y, i64 y_row, i64 y_rows, i64& visible, bool triangular,
            bool third_axis_clip, Ws post, i64 row_width, i64& row_counter, double* table);

// The nearest-line record of the line finder: four distances and texts
// (above, right, below, left of the reference point).
struct NearestLines {
  double distance[4] = {1e36, 1e36, 1e36, 1e36};
  std::string text[4] = {std::string(256, ' '), std::string(256, ' '), std::string(256, ' '),
                         std::string(256, ' ')};
};

// The tie-lines of a line, every `interval` points from point 2, from the
// first rows (x_first, y_first) to the second rows.
void ptiepl(i64 unit, i64 mode, i64 interval, i64 n, const double* x, i64 x_second,
            i64 x_first, i64 x_rows, const double* y, i64 y_second, i64 y_first, i64 y_rows,
            i64& visible, bool triangular, bool third_axis_clip, bool logarithmic, Ws post,
            i64 block_text, double x_ref, double y_ref, NearestLines& nearest, Ws rova3, Ws rez);

// "FOR: " and the stable phases of the current equilibrium (128 characters).
void p3pgsp(std::string& text, Ws rova3, Ws rez);

// The polygon of one invariant equilibrium (at most 20 corners).
void lp3pie(i64 unit, i64 mode, i64 block_text, i64 x_column_text, i64 y_column_text,
            std::string& x_name, std::string& y_name, i64 n, const double* x, i64 x_rows,
            const double* y, i64 y_rows, bool logarithmic, Ws post, Ws rova3, Ws rez,
            double x_ref, double y_ref, NearestLines& nearest);

// Orders n corners round a convex outline: the leftmost first, the others
// by ascending slope from it.
void psortl(double* x, double* y, i64 n);

// Level ticks of the Z values along one curve (draw mode).
void pstic3(const double* x, i64 x_row, i64 x_rows, const double* y, i64 y_row, i64 y_rows,
            const double* z, i64 z_row, i64 z_rows, i64 n, double char_size, double z_min,
            double z_max, bool triangular, bool third_axis_clip, Ws post);

// Running limits over row `row` of the n points; `first` starts them anew.
void mnmxvk(bool first, i64 n, const double* matrix, i64 row, i64 rows, double& min,
            double& max);

// Inserts "$ " after every "@" of the text (its size the declared length);
// `length` receives the length used.
void pstric(std::string& text, i64& length);

// The text of the record at `location` of the post workspace (word 0 its
// length, the characters from word 1); empty for location 0.
std::string post_record_text(Ws post, i64 location);

}  // namespace vn
