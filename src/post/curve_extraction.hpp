// Curve extraction: the equilibria that STEP and MAP stored, walked line by
// line, turned into the curves of the current diagram axes. A collecting
// walk (mode 0, or -3 for a table) loads every stored equilibrium,
// evaluates the X, Y and Z axis values and keeps them in the curve arrays,
// one block per stored line; the output modes then draw the blocks (1),
// write them as an EXP file (2), fill a table (3) or find the line nearest
// to a point (4). The bookkeeping lives in records of the post workspace.
#pragma once

#include <string>

#include "post/curve_blocks.hpp"
#include "support/types.hpp"

namespace vn {

// Header words of the post workspace that the extraction keeps.
namespace psth {
inline constexpr i64 kBlockTable = 19;   // 1,501 words: point counts, then the block count
inline constexpr i64 kXColumnCounts = 27;  // n + 1 words each: n, then the columns of block k
inline constexpr i64 kYColumnCounts = 28;
inline constexpr i64 kZColumnCounts = 29;
inline constexpr i64 kLabelChain = 30;
inline constexpr i64 kBlockText = 31;  // word 0 the length, then the text
inline constexpr i64 kXColumnText = 32;
inline constexpr i64 kYColumnText = 33;
inline constexpr i64 kMostBlocks = 1500;
}  // namespace psth

// What a collecting walk leaves for the output modes.
struct CurveExtractionState {
  static constexpr i64 kMarks = 2000;
  i64 line_marks[kMarks] = {};  // per stored line of the walk: 0 solid, -1 dashed
  i64 open_marks = 0;
  // Per block: the number (from 1) of the mark of the line it came from;
  // 0 for a line beyond the marks, which is drawn solid.
  i64 block_marks[psth::kMostBlocks] = {};
  double x_min = 0.0, x_max = 0.0, y_min = 0.0, y_max = 0.0, z_min = 0.0, z_max = 0.0;
  i64 previous_x_column = 0, previous_y_column = 0;
  i64 axes = 0;  // axes of the current calculation that carry a condition
  NearestLines nearest;
  std::string x_names[2] = {std::string(256, ' '), std::string(256, ' ')};
  std::string x_name = std::string(256, ' ');
  std::string y_name = std::string(256, ' ');
  // The tie-line call last made: block runs, column counts and pairs.
  i64 last_tie[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};
CurveExtractionState& curve_extraction_state();

// The arguments of one extraction besides the workspaces and arrays.
struct ExtractionCall {
  i64 mode = 0;
  i64 unit = 0;
  std::string* work_texts[4] = {nullptr, nullptr, nullptr, nullptr};  // HLINE1..HLINE4
  double x_ref = 0.0, y_ref = 0.0;  // mode 4: the point
  i64 x_columns = 0, y_columns = 0, rows = 0;  // table modes: maxima and the row count
  double* table = nullptr;  // mode 3: row-major, one row per point
  // Mode 3: the unit kind of the diagram's own Y axis (the table's Y axis
  // is a temporary symbol of the same quantities, which carries none); its
  // columns are written in that unit.
  i64 y_unit_kind = 0;
  std::string* answer = nullptr;  // mode 4: FPTEXT
};

// One extraction in the call's mode over the store buffer `store`, the
// curve arrays of `capacity` reals each. Errors stay pending: 1234
// (LP3TVA) " TOO MANY PHASE REGIONS ", " TOO MANY PHASES IN REGION ",
// "ONLY ONE VARIABLE ON X-AXIS ALLOWED".
void lp3tva(Ws rova3, Ws rez, Ws store, Ws post, i64 capacity, double* x, double* y, double* z,
            ExtractionCall& call);
// The table entry of LIST_DATA_TABLE: mode 3 into a matrix of its own,
// written sorted through p3srt; fewer than two table values: lp3tva as
// called, nothing written.
void lp3tvxc(Ws rova3, Ws rez, Ws store, Ws post, i64 capacity, double* x, double* y,
             double* z, ExtractionCall& call);
// Sorts the rows of a row-major matrix by their first value, largest
// first, and writes each as 7-digit values each followed by a tab.
void p3srt(i64 unit, i64 rows, i64 columns, double* matrix);

// The fixed amount symbols of Scheil-type diagrams before stored points
// are evaluated: NL, BL and the others from the Scheil flag or the liquid.
void p3zsv(Ws rova3, Ws rez);

}  // namespace vn
