// Drawing, EXP writing and tabulating of the collected plot-data blocks.
#include "diffusion/post/curve_output.hpp"

#include <algorithm>
#include <string>

#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/plot_data_blocks.hpp"
#include "plot/colour_selection.hpp"
#include "plot/pen.hpp"
#include "plot/plot_symbols.hpp"
#include "plot/world_mapping.hpp"
#include "post/curve_blocks.hpp"
#include "post/post_records.hpp"
#include "post/triangle_clip.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kTieLines = 6;
constexpr std::size_t kTableLineChars = 512;
constexpr std::size_t kTableField = 18;
constexpr std::size_t kTableYColumn = 1;   // column 2, from 0
constexpr std::size_t kTableXColumn = 19;  // column 20, from 0
constexpr i64 kNarrowMargin = 80;
constexpr i64 kWideMargin = 512;

void write_records(i64 unit, std::string_view format, std::initializer_list<FmtArg> items) {
  for (const std::string& r : fformat(trim_blanks(format), items)) unit_write_line(unit, r);
}

// The colour of a role of SET_COLOR, colour 1 when it cannot be set.
void select_colour(i64 colour) {
  i64 status = 0;
  gscolr(colour, status);
  if (status != 0) gscolr(1, status);
}

bool tie_lines(Ws post) {
  const i64 c = post[psth::kCurveLabels];
  return c > 0 && post[c + pcond::kKind] == kTieLines;
}

bool z_in_use(Ws post) {
  const i64 z = post[psth::kZAxis];
  return z > 0 && post[z + paw::kInUse] == 1;
}

// The text of an axis: its automatic text when the automatic-text flag is
// 1, else the axis text; `automatic` is its word in the text record.
std::string axis_text(Ws post, i64 header, i64 automatic) {
  const i64 a = post[header];
  if (a <= 0) return {};
  const i64 t = post[psth::kTextRecord];
  if (post[a + paw::kTextAuto] == 1 && t > 0)
    return std::string(trim_blanks(loadc(kPostTextChars, post.at(t + automatic))));
  return std::string(trim_blanks(loadc(kPostTextChars, post.at(a + paw::kText))));
}

// One EXP label line at (x, y) in normalised plot coordinates.
void label_line(i64 unit, double x, double y, std::string_view text) {
  unit_write_line(unit, concat({" ", fmt_f(x, 10, 5), " ", fmt_f(y, 10, 5), " NAM' ", text}));
}

// The plot-condition label line.
void putpct(i64 unit, Ws post) {
  std::string text(kPostTextChars, ' ');
  plctxt(text, post);
  const std::size_t end = text.find('\0');
  const std::string_view shown = trim_blanks(std::string_view(text).substr(0, end));
  if (!shown.empty()) label_line(unit, 0.0, 1.12, shown);
}

// The Z-axis text label line.
void putztx(i64 unit, Ws post) {
  const std::string text = axis_text(post, psth::kZAxis, ptxw::kAutoZ);
  if (!text.empty()) label_line(unit, 0.0, 1.05, text);
}

const char* axis_type_name(i64 type) {
  return type == 1 ? "LOGARITHMIC" : type == 2 ? "INVERSE" : "LINEAR";
}

void exp_header(i64 unit, Ws post) {
  std::string format;
  makeformat_three(format);
  write_records(unit, format, {pstv5[1], pstv5[2], pstv5[3], pstv5[4]});
  const std::string x_text = axis_text(post, psth::kXAxis, ptxw::kAutoX);
  if (!x_text.empty()) unit_write_line(unit, concat({" XTEXT ", x_text}));
  const std::string y_text = axis_text(post, psth::kYAxis, ptxw::kAutoY);
  if (!y_text.empty()) unit_write_line(unit, concat({" YTEXT ", y_text}));
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  unit_write_line(unit, concat({" XTYPE ", axis_type_name(xa > 0 ? post[xa + paw::kType] : 0)}));
  unit_write_line(unit, concat({" YTYPE ", axis_type_name(ya > 0 ? post[ya + paw::kType] : 0)}));
  makeformat_four(format);
  write_records(unit, format,
                {xa > 0 ? loadr(xa + paw::kLength, post) : 0.0,
                 ya > 0 ? loadr(ya + paw::kLength, post) : 0.0});
  const i64 p = post[psth::kPlotRecord];
  // The title has at least one character.
  const std::string title = p > 0 ? loadc(kPostTextChars, post.at(p + plw::kTitle)) : std::string();
  const std::string_view shown = trim_blanks(title);
  unit_write_line(unit, concat({" TITLE  ", shown.empty() ? std::string_view(" ") : shown}));
  unit_write_line(unit, " DATASET 1");
  unit_write_line(unit, " CLIP OFF");
  putpct(unit, post);
  unit_write_line(unit, concat({" 1.05 1.05 MNA' CELL # ", fmt_i(pstcel[1], 3)}));
  if (z_in_use(post)) putztx(unit, post);
  unit_write_line(unit, " CLIP ON");
}

std::string block_label(const std::string& name) {
  const std::string_view t = trim_blanks(name);
  return t.empty() ? std::string(" ") : std::string(t);
}

// The EXP block of one line of np points.
void exp_block(i64 unit, Ws post, i64 np, const double* x, const double* y,
               const std::string& x_label, const std::string& y_label) {
  unit_write_line(unit, concat({" $ X-AXIS = ", block_label(x_label), "      Y-AXIS = ",
                                block_label(y_label)}));
  unit_write_line(unit, " BLOCK X=C1; Y=C2;       GOC=C3,WAD;");
  i64 first = 1;
  while (first <= np && (qrnone(x[first - 1]) || qrnone(y[first - 1]))) ++first;
  if (np - first + 1 >= 2) {
    std::string move, draw;
    makeformat_two(move, draw);
    if (tie_lines(post)) {
      for (i64 k = first; k + 1 <= np; k += 2) {
        write_records(unit, move, {x[k - 1], y[k - 1]});
        write_records(unit, draw, {x[k], y[k]});
      }
    } else {
      write_records(unit, move, {x[first - 1], y[first - 1]});
      for (i64 k = first + 1; k <= np; ++k) write_records(unit, draw, {x[k - 1], y[k - 1]});
    }
  }
  unit_write_line(unit, " BLOCKEND");
}

// Puts the number right-aligned into the field of `line` from `column`.
void place(std::string& line, std::size_t column, const std::string& number) {
  const std::string field = number.size() >= kTableField
                                ? number.substr(0, kTableField)
                                : concat({std::string(kTableField - number.size(), ' '), number});
  if (column + kTableField <= line.size()) line.replace(column, kTableField, field);
}

void table_rows(i64 unit, const CollectedLine& line) {
  std::string format;
  makeformat_one(format);
  const auto number = [&](double v) {
    const std::vector<std::string> r = fformat(trim_blanks(format), {v});
    return r.empty() ? std::string() : r.front();
  };
  const i64 right = unit == allbl2[5] ? kNarrowMargin : kWideMargin;
  for (i64 yc = 1; yc <= line.y_columns; ++yc) {
    for (i64 k = 1; k <= line.points; ++k) {
      std::string row(kTableLineChars, ' ');
      place(row, kTableYColumn, number(line.y(yc, k)));
      for (i64 xc = 1; xc <= line.x_columns; ++xc)
        place(row, kTableXColumn + static_cast<std::size_t>(xc - 1) * kTableField,
              number(line.x(xc, k)));
      wrice(unit, right, trim_blanks(std::string_view(row).substr(1)));
    }
  }
}

void draw_line(Ws post, const CollectedLine& line, i64 xc, i64 yc) {
  const double* x = &pstv1[line.x_offset + (xc - 1) * line.points + 1];
  const double* y = &pstv1[kPlotRegionValues + line.y_offset + (yc - 1) * line.points + 1];
  bool nothing = true;
  if (tie_lines(post))
    pstdti(line.points, x, y, nothing, post);
  else
    pstdln(line.points, x, y, nothing, post);
}

}  // namespace

void pstdln(i64 np, const double* x, const double* y, bool& nothing_drawn, Ws post) {
  nothing_drawn = true;
  if (np < 2) return;
  i64 k = 1;
  while (k <= np && (qrnone(x[k - 1]) || qrnone(y[k - 1]))) ++k;
  if (k > np) return;
  double px = 0.0, py = 0.0;
  dscle(x[k - 1], y[k - 1], px, py);
  gsmove(px, py);
  const i64 p = post[psth::kPlotRecord];
  const i64 symbol_number = p > 0 ? post[p + plw::kNodeSymbol] : 0;
  const double symbol_size = p > 0 ? loadr(p + plw::kNodeSymbolSize, post) : 0.0;
  i64 last = k;
  for (++k; k <= np; ++k) {
    if (qrnone(x[k - 1]) || qrnone(y[k - 1])) continue;
    i64 visible = 0;
    pcline(x[last - 1], y[last - 1], x[k - 1], y[k - 1], visible, post);
    nothing_drawn = false;
    if (symbol_number != 0) {
      dscle(x[k - 1], y[k - 1], px, py);
      gsmove(px, py);
      symbol(symbol_number, symbol_size);
    }
    last = k;
  }
}

void pstdti(i64 np, const double* x, const double* y, bool& nothing_drawn, Ws post) {
  nothing_drawn = true;
  i64 k = 1;
  while (k <= np && (qrnone(x[k - 1]) || qrnone(y[k - 1]))) ++k;
  for (; k + 1 <= np; k += 2) {
    double px = 0.0, py = 0.0;
    dscle(x[k - 1], y[k - 1], px, py);
    gsmove(px, py);
    if (qrnone(x[k]) || qrnone(y[k])) continue;
    i64 visible = 0;
    pcline(x[k - 1], y[k - 1], x[k], y[k], visible, post);
    nothing_drawn = false;
  }
}

void write_collected_curves(Ws post, i64 mode, i64 unit, bool header) {
  if (pstv4.count < 1) {
    st2err(1001, "PSTLCP", "NO DATA TO PLOT");
    return;
  }
  if (mode == kCurveExpMode && header) exp_header(unit, post);
  if (mode != kCurveTableMode) select_colour(zfarg[2]);
  const bool z_on = z_in_use(post);
  walk_collected_lines([&](const CollectedLine& line) {
    if (line.points <= 0) return true;
    if (mode == kCurveTableMode) {
      table_rows(unit, line);
      return !error_pending();
    }
    // Every Z column repeats the line's X-Y blocks.
    const i64 z_blocks = z_on ? line.z_columns : 1;
    for (i64 zc = 1; zc <= z_blocks; ++zc) {
    for (i64 yc = 1; yc <= line.y_columns; ++yc) {
      for (i64 xc = 1; xc <= line.x_columns; ++xc) {
        if (mode == kCurvePlotMode) {
          draw_line(post, line, xc, yc);
        } else {
          exp_block(unit, post, line.points,
                    &pstv1[line.x_offset + (xc - 1) * line.points + 1],
                    &pstv1[kPlotRegionValues + line.y_offset + (yc - 1) * line.points + 1],
                    pstv4.x_names[static_cast<std::size_t>(xc - 1)],
                    pstv4.y_names[static_cast<std::size_t>(yc - 1)]);
        }
      }
    }
    }
    return !error_pending();
  });
  if (mode == kCurvePlotMode) select_colour(zfarg[1]);
}

}  // namespace vn
