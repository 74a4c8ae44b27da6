// Curve labels: a number marked on each labelled curve and a column of
// numbered texts at the right of the plot (or the same as VERIDADE lines
// when an EXP file is written). The label text is the phase list of the
// curve's stored line or the names of its axis columns; equal texts share
// one number through the label list of the post workspace (header word
// 30), whose records are (text length div 4) + 5 words long.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Label-list record words.
namespace lrec {
inline constexpr i64 kNext = 0, kDrawn = 1, kNumber = 2, kLength = 3, kText = 4;
}  // namespace lrec

// What the curve extraction hands to the label writer for one curve.
struct CurveLabelCall {
  i64 unit = 0;
  i64 mode = 1;  // 2 writes VERIDADE lines, anything else draws
  i64 n = 0;     // points of the curve
  i64 option = 0;  // curve_label_option: 1 to 6 for A to F
  i64 x_kind = 0, y_kind = 0;  // axis_value_kind of X and Y (1 a table column)
  i64 x_column_text = 0, y_column_text = 0;  // locations of the column text records
  std::string x_name, y_name;  // the curve's X and Y column names
  i64 block_text = 0;          // location of the block text record
  i64 label_counter = 0;
  const double* x = nullptr;  // value (k, j) at (j - 1) * rows + k - 1
  i64 x_row = 1, x_rows = 1;
  const double* y = nullptr;
  i64 y_row = 1, y_rows = 1;
  double x_length = 0.0, y_length = 0.0;  // axis_length
  double origin_x = 0.0, origin_y = 0.0;  // plot_origin_x, plot_origin_y
  double x_min = 0.0, x_max = 0.0, y_min = 0.0, y_max = 0.0;  // the data ranges
  double char_size = 0.0;
  i64 axes = 0;  // axes of the calculation that carry a condition
};

// Labels one curve; `text_counter` counts the label texts shown on this
// plot. The label list lives from the first labelled curve of one plot
// (label counter below 2) to that of the next.
void pstlbc(const CurveLabelCall& call, i64& text_counter, Ws post, Ws rova3, Ws rez);
// Tidies a phase list in place: marks to blanks, " E " markers removed,
// the phase after the first " F0 " marker moved to the front with a "*",
// blanks collapsed.
void pstrms(std::string& text);
// The description of table column `column` in a column text ("col-n=..."
// items separated by "@"); "col-" and the number when it has none.
void psttsr(i64 column, std::string_view column_text, std::string& result);
// The middle point (from 1) of the part of the curve that lies within the
// axis limits and is visible; 0 when none does.
void pstfgp(i64& point, const double* x, const double* y, i64 x_rows, i64 y_rows, i64 x_row,
            i64 y_row, i64 n, Ws post);

}  // namespace vn
