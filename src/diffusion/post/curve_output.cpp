// Drawing, EXP writing and tabulating of the collected plot-data blocks.
#include "diffusion/post/curve_output.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "diffusion/post/kirkendall_plane.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/plot_data_blocks.hpp"
#include "plot/character_state.hpp"
#include "plot/device_switch.hpp"
#include "plot/pen.hpp"
#include "plot/plot_symbols.hpp"
#include "plot/world_mapping.hpp"
#include "plot/text_strings.hpp"
#include "post/curve_blocks.hpp"
#include "post/plot_page.hpp"
#include "post/post_records.hpp"
#include "post/triangle_clip.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// With this kind in the plot condition, a line's points are separate pairs of end points, not one
// run; tie_lines tests it for drawing and EXP writing alike.
constexpr i64 kTieLines = 6;
// Room for the Y field and 27 X columns: the 27th ends at 19 + 27 * 18 = 505, while a 28th would
// need 523.
constexpr std::size_t kTableLineChars = 512;
constexpr std::size_t kTableField = 18;
constexpr std::size_t kTableYColumn = 1;   // column 2, from 0
// The X fields start right behind the Y field: 1 + 18 = 19.
constexpr std::size_t kTableXColumn = 19;  // column 20, from 0
constexpr i64 kNarrowMargin = 80;
constexpr i64 kWideMargin = 512;

// One format can give several records, and each becomes a line of its own on the unit.
void write_records(i64 unit, std::string_view format, std::initializer_list<FmtArg> items) {
  for (const std::string& r : fformat(trim_blanks(format), items)) unit_write_line(unit, r);
}

// The index 0 means that there is no plot condition record, so it is tested before the kind is
// read.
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
  // `header` is the place in the workspace that holds the axis record's index, not the index
  // itself; 0 or less gives an empty text.
  const i64 a = post[header];
  if (a <= 0) return {};
  const i64 t = post[psth::kTextRecord];
  // The automatic text lives in the text record. Without that record the axis's own text serves,
  // even when the flag is 1.
  if (post[a + paw::kTextAuto] == 1 && t > 0)
    return std::string(trim_blanks(loadc(kPostTextChars, post.at(t + automatic))));
  return std::string(trim_blanks(loadc(kPostTextChars, post.at(a + paw::kText))));
}

// One EXP label line at (x, y) in normalised plot coordinates.
void label_line(i64 unit, double x, double y, std::string_view text) {
  unit_write_line(unit, concat({" ", fmt_f(x, 10, 5), " ", fmt_f(y, 10, 5), " NAM' ", text}));
}

// Other types count as linear, including the 0 that exp_header passes for an axis without a
// record.
const char* axis_type_name(i64 type) {
  return type == 1 ? "LOGARITHMIC" : type == 2 ? "INVERSE" : "LINEAR";
}

// Writes the part of the EXP file that stands once before the curve blocks. The ranges in pstv5
// must be set by then, since they are both the header's scale and the one by which pstlcu places
// its labels.
void exp_header(i64 unit, Ws post) {
  std::string format;
  makeformat_three(format);
  write_records(unit, format, {pstv5.x_min, pstv5.x_max, pstv5.y_min, pstv5.y_max});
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
  // The texts that follow lie above the unit frame, at heights of 1.05 and 1.12, so clipping stays
  // off until they are written.
  unit_write_line(unit, " CLIP OFF");
  putpct(unit, post);
  // With a Z axis its text takes the line above the plot: the cell goes
  // up to the plot condition's line.
  const bool z_on = z_in_use(post);
  // Without a Z axis the cell stands at 1.05. With one, putztx uses that height, and the cell
  // shares 1.12 with the text from putpct.
  unit_write_line(unit, concat({z_on ? " 1.05 1.12" : " 1.05 1.05", " MNA' CELL # ", fmt_i(pstcel.cell, 3)}));
  if (z_on) putztx(unit, post);
  unit_write_line(unit, " CLIP ON");
}

// A blank name becomes a single blank, so that the comment line in exp_block keeps its form.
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
  // Counts from 1, while the arrays count from 0. Leading points that lack X or Y are passed over,
  // because a move to them would have no position.
  i64 first = 1;
  while (first <= np && (qrnone(x[first - 1]) || qrnone(y[first - 1]))) ++first;
  // With fewer than two points left the block has no points, but its opening and closing lines are
  // still written as a pair.
  if (np - first + 1 >= 2) {
    std::string move, draw;
    makeformat_two(move, draw);
    if (tie_lines(post)) {
      // Each pair gets its own move, so that one tie line is not joined to the next. An odd last
      // point has no partner and is left out: 5 points from 1 give the pairs 1-2 and 3-4.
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
  // A number longer than the field loses its tail, and a shorter one is padded on the left, so the
  // replacement is exactly 18 characters and the columns behind it do not shift.
  const std::string field = number.size() >= kTableField
                                ? number.substr(0, kTableField)
                                : concat({std::string(kTableField - number.size(), ' '), number});
  // A field that would pass the end of the row is dropped whole; the row never grows.
  if (column + kTableField <= line.size()) line.replace(column, kTableField, field);
}

// Lists the line once for each Y column, with the X columns side by side in the same row: 2 Y
// columns and 10 points give 20 rows.
void table_rows(i64 unit, const CollectedLine& line) {
  std::string format;
  makeformat_one(format);
  const auto number = [&](double v) {
    const std::vector<std::string> r = fformat(trim_blanks(format), {v});
    return r.empty() ? std::string() : r.front();
  };
  const i64 right = table_right_margin(unit);
  for (i64 yc = 1; yc <= line.y_columns; ++yc) {
    for (i64 k = 1; k <= line.points; ++k) {
      std::string row(kTableLineChars, ' ');
      place(row, kTableYColumn, number(line.y(yc, k)));
      for (i64 xc = 1; xc <= line.x_columns; ++xc)
        place(row, kTableXColumn + static_cast<std::size_t>(xc - 1) * kTableField,
              number(line.x(xc, k)));
      // The first character is cut off; it is blank because the Y field starts at index 1.
      wrice(unit, right, trim_blanks(std::string_view(row).substr(1)));
    }
  }
}

// The columns of a line lie one after another in the shared area, each as long as the line has
// points, and the area counts from 1. With an offset of 10 and 4 points, column 2 starts at 10 + 4
// + 1 = 15. y_run and z_run work alike on their own areas and offsets.
const double* x_run(const CollectedLine& line, i64 xc) {
  return &pstv1.x[line.x_offset + (xc - 1) * line.points + 1];
}
const double* y_run(const CollectedLine& line, i64 yc) {
  return &pstv1.y[line.y_offset + (yc - 1) * line.points + 1];
}
const double* z_run(const CollectedLine& line, i64 zc) {
  return &pstv1.z[line.z_offset + (zc - 1) * line.points + 1];
}

// True when something of the line was drawn.
bool draw_line(Ws post, const CollectedLine& line, i64 xc, i64 yc) {
  // pstdti and pstdln report the opposite, whether nothing was drawn. The caller uses the result
  // to number only curves that were drawn.
  bool nothing = true;
  if (tie_lines(post))
    pstdti(line.points, x_run(line, xc), y_run(line, yc), nothing, post);
  else
    pstdln(line.points, x_run(line, xc), y_run(line, yc), nothing, post);
  return !nothing;
}

bool variable_text_is(Ws post, i64 header, std::string_view text) {
  const i64 a = post[header];
  return a > 0 && trim_blanks(loadc(kPostLongTextChars, post.at(a + paw::kVariableText))) == text;
}

// The Kirkendall planes across a plot whose X (or Y) axis is the
// distance: the zero plane and every plane of the list, over the whole
// length of the other axis; stable planes in line type 3, unstable ones
// in 4, the rest in 2.
void draw_kirkendall_planes(Ws post) {
  const i64 at = post[psth::kKirkendallList];
  if (at <= 0) return;
  // X is asked first: if both axes were the distance, the planes would stand upright.
  const bool vertical = variable_text_is(post, psth::kXAxis, "DISTANCE");
  if (!vertical && !variable_text_is(post, psth::kYAxis, "DISTANCE")) return;
  // Draws one plane from edge to edge. The position is handed to dscle for both axes, but only the
  // coordinate on the distance axis is used; the other comes from the frame in mapdat.
  const auto across = [&](double position, i64 type) {
    double px = 0.0, py = 0.0;
    dscle(position, position, px, py);
    gsltyp(type);
    if (vertical) {
      gsmove(px, mapdat.y_origin);
      gsdraw(px, mapdat.y_origin + mapdat.y_length);
    } else {
      gsmove(mapdat.x_origin, py);
      gsdraw(mapdat.x_origin + mapdat.x_length, py);
    }
  };
  const RecordView<KirkendallListHead> head(post, at);
  across(head[kirkhead::kZeroPlane], 2);
  for (const i64 r : chain_at_most<KirkendallPlaneRecord>(post, head[kirkhead::kFirstPlane], kPlotRegionValues)) {
    const RecordView<KirkendallPlaneRecord> plane(post, r);
    const i64 stability = plane[kirkplane::kStability];
    const double position = plane[kirkplane::kPosition];
    // A plane without a position is left out, while the walk goes on to the next record.
    if (!drnone(position)) across(position, stability > 0 ? 3 : stability < 0 ? 4 : 2);
  }
  // Back to line type 1, since write_collected_curves goes on to the curves after the planes.
  gsltyp(1);
}

// A world value as a fraction of the collected range of its axis (the
// EXP file's scale), logarithmic axes in decades.
double normalised(double v, double lo, double hi, i64 axis_type) {
  // Logarithms are taken only if the value and both limits are positive; otherwise the linear rule
  // applies. From 1 to 100 the value 10 gives (1 - 0) / (2 - 0) = 0.5 on a logarithmic axis, but 9
  // / 99 = 0.09 on a linear one.
  if (axis_type == 1 && v > 0.0 && lo > 0.0 && hi > 0.0) {
    v = std::log10(v), lo = std::log10(lo), hi = std::log10(hi);
  }
  // A range of no width puts the value at 0 instead of dividing by zero.
  return hi != lo ? (v - lo) / (hi - lo) : 0.0;
}

i64 axis_type_of(Ws post, i64 header) {
  const i64 a = post[header];
  return a > 0 ? post[a + paw::kType] : 0;
}

// The Z-axis text of the legend and the EXP header.
std::string z_axis_text(Ws post) { return axis_text(post, psth::kZAxis, ptxw::kAutoZ); }

// The Z range: manual when the Z axis is scaled by hand, else automatic.
void z_range(Ws post, double& zmin, double& zmax) {
  // Needs a Z axis record, as its index is not tested here; write_collected_curves calls this only
  // after z_in_use has found one.
  const i64 za = post[psth::kZAxis];
  const bool manual = post[za + paw::kScalingAuto] == 0;
  zmin = loadr(za + (manual ? paw::kMin : paw::kCalcMin), post);
  zmax = loadr(za + (manual ? paw::kMax : paw::kCalcMax), post);
}

// The world window of the open page, or of the EXP file's scale.
struct Window {
  double x0, x1, y0, y1;
};
// psticz measures its tics in fractions of this window, so they get the same proportions on the
// page and in the EXP file.
Window world_window(bool on_page) {
  if (on_page) return {pltclp.x_first, pltclp.x_second, pltclp.y_first, pltclp.y_second};
  return {pstv5.x_min, pstv5.x_max, pstv5.y_min, pstv5.y_max};
}

}  // namespace

// Draws one connected line through the points that have both values. A missing point inside is
// bridged: if point 3 of 4 is missing, the segments are 1-2 and 2-4. `nothing_drawn` stays true
// with fewer than two usable points.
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
    // pcline takes world coordinates, unlike gsmove, which needs them mapped by dscle first.
    // Handing over a segment already counts as drawing; `visible` is not consulted.
    pcline(x[last - 1], y[last - 1], x[k - 1], y[k - 1], visible, post);
    nothing_drawn = false;
    if (symbol_number != 0) {
      dscle(x[k - 1], y[k - 1], px, py);
      // symbol takes no position, so the pen is brought to the point first.
      gsmove(px, py);
      symbol(symbol_number, symbol_size);
    }
    // Moves on only at usable points, which is what lets the next segment span a gap.
    last = k;
  }
}

// The counterpart of pstdln for tie lines: points are taken two at a time and the pairs are not
// joined, so 6 points give the segments 1-2, 3-4 and 5-6.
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


// Frame geometry shared by the drawing here: origin, lengths, tic length and character height, in
// the same units as the pen moves.
MapdatBlock mapdat;

void putpct(i64 unit, Ws post) {
  std::string text(kPostTextChars, ' ');
  plctxt(text, post);
  // The text ends at the first NUL. If there is none, find gives npos and substr takes the whole
  // buffer.
  const std::size_t end = text.find('\0');
  const std::string_view shown = trim_blanks(std::string_view(text).substr(0, end));
  if (!shown.empty()) label_line(unit, 0.0, 1.12, shown);
}

void putztx(i64 unit, Ws post) {
  const std::string text = z_axis_text(post);
  if (!text.empty()) label_line(unit, 0.0, 1.05, text);
}

// Puts the curve's number on the curve, at the middle of its X range, and a legend line with the
// same number beside the frame. A unit of -1 draws on the page; another unit gets EXP lines. At
// least two points are needed, as the place is interpolated between neighbours.
void pstlcu(i64 unit, i64 np, i64 x_axis, i64 y_axis, const double* x, const double* y,
            const std::string& x_label, const std::string& y_label, i64 plot_curve,
            i64 drawn_curve, Ws post) {
  if (np < 2) return;
  const bool draw = unit == -1;
  const bool z_on = z_in_use(post);
  double l[6] = {};
  xyzmnx(np, false, post, 1, x_axis, x, l[0], l[1], y_axis, y, l[2], l[3], post[psth::kZAxis],
         nullptr, l[4], l[5]);
  // Clears an error left by the range search; write_collected_curves would otherwise take it as a
  // reason to stop its walk over the lines.
  reserr();
  const double xm = 0.5 * (l[0] + l[1]);
  const double plot_cs = mapdat.char_size;
  const double cs = goodcs(0.7 * plot_cs);
  if (draw) {
    zsqclp(true);
    gssetc(cs, 0.0);
  } else {
    unit_write_line(unit, "% Curve label");
    // The legend lies outside the unit frame, so clipping is off around both labels; it and the
    // character size are set back at the end.
    unit_write_line(unit, " CLIP OFF");
    unit_write_line(unit, concat({" CHARSIZE ", fmt_f(0.75 * cs, 6, 3)}));
  }
  // Where the line passes xm.
  i64 k = 2;
  // The search runs upwards or downwards depending on the side from which the curve starts. It
  // ends at np at the latest, so points k - 1 and k, counted from 1, always exist.
  if (x[0] <= xm) {
    while (k < np && !(xm <= x[k - 1])) ++k;
  } else {
    while (k < np && !(xm >= x[k - 1])) ++k;
  }
  const double step = x[k - 1] - x[k - 2];
  // The weight of the earlier point. With X from 2 to 6, xm = 3 and Y from 10 to 20, w = (6 - 3) /
  // 4 = 0.75 and ym = 0.75 * 10 + 0.25 * 20 = 12.5. On a nearly vertical segment w is 1 and the
  // earlier point's Y is taken.
  const double w = std::fabs(step) > allbl3.tiny ? (x[k - 1] - xm) / step : 1.0;
  const double ym = w * y[k - 2] + (1.0 - w) * y[k - 1];
  const std::string number = eight_digit_text(static_cast<double>(drawn_curve));

  // The X and Y texts are cut shorter when a Z text must share the legend line.
  const std::size_t cut = z_on ? 14 : 16;
  const auto cut_to = [](const std::string& s, std::size_t n) {
    const std::string_view t = trim_blanks(s);
    return std::string(t.substr(0, std::min(t.size(), n)));
  };
  std::string legend = concat({number, ":  X= ", cut_to(x_label, cut), "; Y= ", cut_to(y_label, cut)});
  if (z_on) legend = concat({legend, "; Z= ", cut_to(z_axis_text(post), 8)});
  // PC counts collected lines, while the leading number counts drawn curves. A line with three Y
  // columns gives three curve numbers but one PC.
  legend = concat({legend, "; PC= ", eight_digit_text(static_cast<double>(plot_curve))});
  double legend_x = mapdat.x_origin + mapdat.x_length + 3.0 * std::fabs(mapdat.tic);
  // Each further curve goes one character height lower, starting one below the top of the frame.
  double legend_y = mapdat.y_origin + mapdat.y_length - static_cast<double>(drawn_curve) * plot_cs;

  if (draw) {
    double px = 0.0, py = 0.0;
    dscle(xm, ym, px, py);
    gsmove(px, py + 0.2 * cs);
    gspstr(concat({number, std::string(1, '\0')}));
    // The legend stands right of the frame. Where the page leaves too
    // little room there it goes above the texts over the diagram (the
    // header, the plot condition and the cell), one line a curve rising
    // from there, never inside the frame over the curves and its ticks.
    constexpr double kMargin = 0.1;
    constexpr double kAboveTheTexts = 6.0;  // character heights over the frame and its ticks
    constexpr double kLineSpacing = 1.0;    // of the plot's character height
    if (legend_x + gslens(legend) > gsxlcm() - kMargin) {
      legend_x = mapdat.x_origin;
      // With a character height of 0.3 and a tic of 0.2, curve 1 stands 0.2 + 6 * 0.3 = 2.0 above
      // the frame and curve 3 at 2.0 + 2 * 0.3 = 2.6.
      legend_y = mapdat.y_origin + mapdat.y_length + std::fabs(mapdat.tic) + kAboveTheTexts * plot_cs +
                 static_cast<double>(drawn_curve - 1) * kLineSpacing * plot_cs;
    }
    gsmove(gsxfit(legend_x, legend), legend_y);
    gspstr(concat({legend, std::string(1, '\0')}));
    if (post[post[psth::kPlotRecord] + plw::kDiagramType] != 3) zsqclp(false);
  } else {
    // The lengths serve only as divisors below, so a frame without a size gets 1.
    const double lx = mapdat.x_length > 0.0 ? mapdat.x_length : 1.0;
    const double ly = mapdat.y_length > 0.0 ? mapdat.y_length : 1.0;
    // The place comes from the data ranges, but the lift of 0.2 character heights is a page length
    // and has to be divided by the axis length.
    label_line(unit, normalised(xm, pstv5.x_min, pstv5.x_max, axis_type_of(post, psth::kXAxis)),
               normalised(ym, pstv5.y_min, pstv5.y_max, axis_type_of(post, psth::kYAxis)) + 0.2 * cs / ly,
               number);
    // A ";" would end the label's text in the EXP file.
    std::string shown = legend;
    std::replace(shown.begin(), shown.end(), ';', ',');
    // Page units become fractions of the frame: with an X length of 10 and a tic of 0.1 the legend
    // starts at 10.3 / 10 = 1.03, just right of the frame.
    label_line(unit, (legend_x - mapdat.x_origin) / lx, (legend_y - mapdat.y_origin) / ly, shown);
    unit_write_line(unit, concat({" CHARSIZE ", fmt_f(plot_cs, 6, 3)}));
    unit_write_line(unit, " CLIP ON");
  }
}

// Marks the Z values along a curve: the Z range is cut into ten steps, and wherever the curve
// passes a step a short tic is set across it, numbered 0 to 10. `write` chooses EXP lines over
// drawing.
void psticz(const double* x, const double* y, const double* z, i64 np, double cs, double zmin,
            double zmax, bool /*triangular*/, bool /*clip*/, i64 unit, bool write, Ws post) {
  if (np <= 1) return;
  double dz = (zmax - zmin) / 10.0;
  // level_of divides by dz, so a range of no width is reported and replaced by a tiny step.
  if (dz == 0.0) {
    unit_write_line(output_unit(), " DZ = 0 IN PSTICZ ");
    dz = 1e-12;
  }
  const Window win = world_window(!write);
  const double wx = win.x1 != win.x0 ? win.x1 - win.x0 : 1.0;
  const double wy = win.y1 != win.y0 ? win.y1 - win.y0 : 1.0;
  constexpr double kHalf = 0.015;  // of the window, across the line
  const double label = 0.75 * goodcs(cs);
  if (write) {
    unit_write_line(unit, "% Z-axis tics");
    unit_write_line(unit, concat({" CHARSIZE ", fmt_f(1.333 * label, 6, 3)}));
  }
  const auto complete = [&](i64 k) { return !qrnone(x[k]) && !qrnone(y[k]) && !qrnone(z[k]); };
  // The number of whole steps above zmin: with a range of 0 to 100, dz is 10 and a Z of 37 lies in
  // level 3.
  const auto level_of = [&](double v) { return static_cast<i64>((v - zmin) / dz); };
  const auto g = [](double v) { return fmt_g(v, 13, 5); };
  i64 k = 0;
  while (k < np && !complete(k)) ++k;
  if (k >= np) return;
  i64 previous = k;
  i64 level = level_of(z[k]);
  bool labelled = false;
  double last_u = 0.0, last_v = 0.0;
  for (++k; k < np; ++k) {
    if (!complete(k)) continue;
    const i64 now = level_of(z[k]);
    const i64 a = previous;
    // Set before the level test, so that the next segment starts at this point even when no tic
    // falls here.
    previous = k;
    if (now == level) continue;
    // The levels passed between two points, the same for rising and falling Z: from level 3 to 6,
    // or back, the tics are 4, 5 and 6. The limits keep the numbers within 0 to 10.
    const i64 lo = std::max<i64>(std::min(level, now) + 1, 0);
    const i64 hi = std::min<i64>(std::max(level, now), 10);
    level = now;
    // Directions in fractions of the window, so that tics stand square
    // to the line as it appears.
    const double du = (x[k] - x[a]) / wx, dv = (y[k] - y[a]) / wy;
    const double length = std::hypot(du, dv);
    // Two points at the same place give no direction to set a tic across, and the division below
    // would be by zero.
    if (length == 0.0) continue;
    // The direction turned by a right angle and scaled to half a tic.
    const double nu = -dv / length * kHalf, nv = du / length * kHalf;
    for (i64 j = lo; j <= hi; ++j) {
      const double zl = zmin + static_cast<double>(j) * dz;
      // How far along the segment the level lies: between Z 37 and 62, level 40 is at 3 / 25 =
      // 0.12.
      const double t = z[k] != z[a] ? (zl - z[a]) / (z[k] - z[a]) : 0.0;
      const double u = (x[a] - win.x0) / wx + t * du, v = (y[a] - win.y0) / wy + t * dv;
      const double x1 = win.x0 + (u - nu) * wx, y1 = win.y0 + (v - nv) * wy;
      const double x2 = win.x0 + (u + nu) * wx, y2 = win.y0 + (v + nv) * wy;
      // The label at the end with the larger X, or Y where the line is steep.
      const bool steep = std::fabs(dv) > std::fabs(du);
      const bool second = steep ? y2 >= y1 : x2 >= x1;
      const double ex = second ? x2 : x1, ey = second ? y2 : y1;
      const double eu = (ex - win.x0) / wx, ev = (ey - win.y0) / wy;
      const double apart = std::hypot((eu - last_u) * mapdat.x_length, (ev - last_v) * mapdat.y_length);
      // The first label is always shown; a later one needs a distance of three label heights from
      // the last one shown, measured in page lengths. The tic itself is set either way.
      const bool show = !labelled || apart >= 3.0 * label;
      const std::string text = fmt_i(j, 0);
      // The text runs outwards along the tic, so the direction is reversed when the label stands
      // at the first end.
      const double angle = std::atan2(second ? nv : -nv, second ? nu : -nu) * 180.0 / std::numbers::pi;
      if (write) {
        unit_write_line(unit, concat({" ", g(x1), " ", g(y1), " WAM"}));
        unit_write_line(unit, concat({" ", g(x2), " ", g(y2), " WAD"}));
        if (show) unit_write_line(unit, concat({" ", g(ex), " ", g(ey), " WAM' ", text}));
      } else {
        i64 visible = 0;
        pcline(x1, y1, x2, y2, visible, post);
        if (show) {
          double px = 0.0, py = 0.0;
          dscle(ex, ey, px, py);
          gssetc(label, angle);
          gsmove(px, py);
          gspstr(concat({text, std::string(1, '\0')}));
        }
      }
      if (show) labelled = true, last_u = eu, last_v = ev;
    }
  }
  if (write) {
    unit_write_line(unit, concat({" CHARSIZE ", fmt_f(cs, 6, 3)}));
  } else {
    gssetc(cs, 0.0);
  }
}

i64 table_right_margin(i64 unit) { return unit == allbl2.default_output ? kNarrowMargin : kWideMargin; }

// Sends the collected blocks to the plot, an EXP file or a table, depending on `mode`. It leaves
// the blocks as they are, so a complete collection can be put out again. `header` matters only for
// EXP: a diagram dumped in chunks has it before the first one only.
void write_collected_curves(Ws post, i64 mode, i64 unit, bool header) {
  if (pstv4.count < 1) {
    st2err(1001, "PSTLCP", "NO DATA TO PLOT");
    return;
  }
  const i64 p = post[psth::kPlotRecord];
  const bool z_on = z_in_use(post);
  double zmin = 0.0, zmax = 0.0;
  if (z_on) z_range(post, zmin, zmax);
  const double cs = p > 0 ? loadr(p + plw::kCharSize, post) : 0.0;
  if (mode == kCurveExpMode && header) exp_header(unit, post);
  if (mode != kCurveTableMode) select_role_colour(zfarg.invariants);
  if (mode == kCurvePlotMode) draw_kirkendall_planes(post);
  const i64 c = post[psth::kCurveLabels];
  const bool labels = c > 0 && post[c + pcond::kLabelCurves] == 1;
  const bool triangular = p > 0 && post[p + plw::kDiagramType] == 3;
  const bool clip = p > 0 && post[p + plw::kThirdAxisClip] == 1;
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  // Both counts start afresh with each call, so the curves of every chunk are numbered from 1.
  i64 drawn = 0, plot_curve = 0;
  walk_collected_lines([&](const CollectedLine& line) {
    // Counted before the test for points, so an empty line still uses up a PC number.
    ++plot_curve;
    if (line.points <= 0) return true;
    if (mode == kCurveTableMode) {
      table_rows(unit, line);
      // A false result ends the walk, here and below, so no further lines are put out after an
      // error.
      return !error_pending();
    }
    // Every Z column repeats the line's X-Y blocks.
    const i64 z_blocks = z_on ? line.z_columns : 1;
    for (i64 zc = 1; zc <= z_blocks; ++zc) {
      for (i64 yc = 1; yc <= line.y_columns; ++yc) {
        for (i64 xc = 1; xc <= line.x_columns; ++xc) {
          const std::string& x_label = pstv4.x_names[static_cast<std::size_t>(xc - 1)];
          const std::string& y_label = pstv4.y_names[static_cast<std::size_t>(yc - 1)];
          const double* x = x_run(line, xc);
          const double* y = y_run(line, yc);
          if (mode == kCurvePlotMode) {
            // A curve of which nothing was drawn takes no number, which leaves no gap among the
            // legend lines.
            if (!draw_line(post, line, xc, yc)) continue;
            ++drawn;
            if (labels) pstlcu(-1, line.points, xa, ya, x, y, x_label, y_label, plot_curve, drawn, post);
            if (z_on)
              psticz(x, y, z_run(line, zc), line.points, cs, zmin, zmax, triangular, clip, unit,
                     false, post);
          } else {
            exp_block(unit, post, line.points, x, y, x_label, y_label);
            ++drawn;
            if (labels) pstlcu(unit, line.points, xa, ya, x, y, x_label, y_label, plot_curve, drawn, post);
            if (z_on)
              psticz(x, y, z_run(line, zc), line.points, cs, zmin, zmax, triangular, clip, unit,
                     true, post);
          }
        }
      }
    }
    return !error_pending();
  });
  if (mode == kCurvePlotMode) select_role_colour(zfarg.text_and_axes);
}

}  // namespace vn
