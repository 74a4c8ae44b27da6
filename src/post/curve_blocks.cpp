/*
 * Turns calculated points into diagram curves, tie-lines, invariant polygons and third-axis ticks.
 * The mode argument picks the route: 2 writes text records on a unit, 3 in pstdrl fills a table, 4
 * in ptiepl and lp3pie looks for the lines nearest a reference point, and 1 plots. Points come as
 * matrices stored column by column, one column per point, with 1-based row and column numbers.
 * Plotting works on a pen position that gsmove and gsdraw leave behind, so the order of those
 * calls matters. Number formats for the text route are built from the digit count in makeexp at
 * the moment they are needed.
 */
#include "post/curve_blocks.hpp"

#include <algorithm>
#include <cmath>

#include "plot/plot.hpp"
#include "post/axis_values.hpp"
#include "post/post_records.hpp"
#include "post/triangle_clip.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

// The digit count here is read afresh by the makeformat functions, so a change affects the next
// format built and not one already held in a string.
MakeexpBlock makeexp;

namespace {

// The corner arrays of lp3pie are one element longer than this, because the first corner is
// repeated behind the last to close the polygon.
constexpr i64 kMostCorners = 20;
constexpr double kMissing = kMissingReal;

// Value (k, j) of a matrix of `rows` rows.
double at(const double* m, i64 rows, i64 k, i64 j) { return m[(j - 1) * rows + k - 1]; }

// Writes every record of the format on the unit.
void write_records(i64 unit, std::string_view format, std::initializer_list<FmtArg> items) {
  for (const std::string& r : fformat(format, items)) unit_write_line(unit, r);
}

void colour_line(i64 unit, i64 colour) {
  write_records(unit, "('COLOR ',I3)", {colour});
}

// Moves to the first point and draws to the second, as ten straight pieces
// interpolated in world values on a logarithmic axis.
void draw_segment(double x1, double y1, double x2, double y2, bool logarithmic, i64& visible,
                  Ws post) {
  // On linear axes a straight line in world values is straight on the plot as well, so one piece
  // is enough.
  if (!logarithmic) {
    pcline(x1, y1, x2, y2, visible, post);
    return;
  }
  // Equal steps in world values are unequal on a logarithmic axis, so the line must bend. From x =
  // 1 to 100 the first step ends at 10.9, already about halfway along the axis. This branch leaves
  // `visible` as it was.
  double px = 0.0, py = 0.0;
  dscle(x1, y1, px, py);
  gsmove(px, py);
  for (int k = 1; k <= 10; ++k) {
    const double t = 0.1 * k;
    dscle(x1 + t * (x2 - x1), y1 + t * (y2 - y1), px, py);
    gsdraw(px, py);
  }
}

// The first 256 characters of a text, blank padded.
std::string slot_text(std::string_view text) { return fixed_width(text.substr(0, 256), 256); }

// The search over one polyline; each improved slot gets `text`.
void search_polyline(double x_ref, double y_ref, i64 n, const double* xs, const double* ys,
                     NearestLines& nearest, std::string_view text) {
  i64 flags[4] = {};
  pfindp(x_ref, y_ref, n, xs, 1, 1, ys, 1, 1, nearest.distance, flags);
  for (int k = 0; k < 4; ++k)
    if (flags[k] != 0) nearest.text[k] = slot_text(text);
}

}  // namespace

// A location of zero or less means no text and gives an empty string; a stored length outside 0 to
// 30000 is brought into that range before characters are loaded.
std::string post_record_text(Ws post, i64 location) {
  if (location <= 0) return {};
  const i64 length = std::clamp<i64>(post[location + textw::kLength], 0, 30000);
  return loadc(length, post.at(location + textw::kChars));
}

// The width grows with the digits to leave room for sign, point and exponent: 6 digits give width
// 13 with 6 decimals. Counts outside 1 to 15 are clamped, so the width stays between 8 and 22 and
// fits its two places.
void makeformat_1pe17(std::string& format) {
  const i64 d = std::clamp<i64>(makeexp.digits, 1, 15);
  format = fixed_width(concat({"1PE", fmt_i(d + 7, 2), ".", fmt_i(d, 2)}), 9);
}

void makeformat_g18(std::string& format) {
  // Six digits and more: the widest general form, written as it stands.
  if (makeexp.digits >= 6) {
    format = fixed_width("G18.6", 9);
    return;
  }
  // Below six digits the width is the digits plus 12, so 3 digits give width 15; zero or a
  // negative count is treated as 1.
  const i64 d = std::max<i64>(makeexp.digits, 1);
  format = fixed_width(concat({"G", fmt_i(d + 12, 2), ".", fmt_i(d, 2)}), 9);
}

void makeformat_one(std::string& format) {
  std::string n;
  makeformat_1pe17(n);
  format = fixed_width(concat({"(", n, ")"}), 80);
}

// Both formats print an x and y pair; only the first ends in M, which marks the record that starts
// a new line rather than continuing one.
void makeformat_two(std::string& move_format, std::string& draw_format) {
  std::string n;
  makeformat_1pe17(n);
  move_format = fixed_width(concat({"('  ',", n, ",'  ',", n, ",'   M')"}), 80);
  draw_format = fixed_width(concat({"('  ',", n, ",'  ',", n, ")"}), 80);
}

// The slashes split the result into three records, which write_records puts on separate lines: the
// prolog, then the two scale limits of each axis.
void makeformat_three(std::string& format) {
  std::string g;
  makeformat_g18(g);
  format = fixed_width(concat({"('PROLOG 1',/,' XSCALE ',2", g, ",/,' YSCALE ',2", g, ")"}), 80);
}

void makeformat_four(std::string& format) {
  std::string g;
  makeformat_g18(g);
  format = fixed_width(concat({"(' XLENGTH ',1", g, ",/,' YLENGTH ',1", g, ")"}), 80);
}

void pstdrl(i64 unit, i64 mode, i64 n, const double* x, i64 x_row, i64 x_rows,
            const double* y, i64 y_row, i64 y_rows, i64& visible, bool /*triangular*/,
            bool /*third_axis_clip*/, Ws post, i64 row_width, i64& row_counter, double* table) {
  if (n < 2) return;
  // A missing first point in either selected row drops the whole line; the later points are not
  // tested here.
  if (at(x, x_rows, x_row, 1) == kMissing || at(y, y_rows, y_row, 1) == kMissing) return;
  if (mode == 3) {
    // Rows are appended behind the `row_counter` rows already present, so the caller must have
    // room for n more. With 5 rows present and a row width of 4, point 3 starts at element (5 + 3
    // - 1) * 4 = 28. Column 0 takes row 1 of x, and the y rows follow until the row width is used
    // up.
    for (i64 j = 1; j <= n; ++j) {
      double* row = table + (row_counter + j - 1) * row_width;
      row[0] = at(x, x_rows, 1, j);
      for (i64 m = 1; m <= y_rows && m < row_width; ++m) row[m] = at(y, y_rows, m, j);
      i64 code = 0;
      // An error pending after a row is cleared, so it does not reach the caller.
      if (sg1err(code)) reserr();
    }
    row_counter += n;
    return;
  }
  if (mode == 2) {
    std::string move, draw;
    makeformat_two(move, draw);
    write_records(unit, move, {at(x, x_rows, x_row, 1), at(y, y_rows, y_row, 1)});
    for (i64 j = 2; j <= n; ++j)
      write_records(unit, draw, {at(x, x_rows, x_row, j), at(y, y_rows, y_row, j)});
    return;
  }
  // The pen is put on the first point before the pieces follow; `visible` is handed from one piece
  // to the next.
  double px = 0.0, py = 0.0;
  dscle(at(x, x_rows, x_row, 1), at(y, y_rows, y_row, 1), px, py);
  gsmove(px, py);
  for (i64 j = 2; j <= n; ++j)
    pcline(at(x, x_rows, x_row, j - 1), at(y, y_rows, y_row, j - 1), at(x, x_rows, x_row, j),
           at(y, y_rows, y_row, j), visible, post);
}

void ptiepl(i64 unit, i64 mode, i64 interval, i64 n, const double* x, i64 x_second,
            i64 x_first, i64 x_rows, const double* y, i64 y_second, i64 y_first, i64 y_rows,
            i64& visible, bool /*triangular*/, bool /*third_axis_clip*/, bool logarithmic,
            Ws post, i64 /*block_text*/, double x_ref, double y_ref, NearestLines& nearest,
            Ws rova3, Ws rez) {
  // A row number beyond its matrix means there is no second end to connect, so nothing is written,
  // not even the heading.
  if (n < 2 || x_first > x_rows || y_first > y_rows) return;
  const i64 step = std::max<i64>(interval, 1);
  std::string move, draw;
  if (mode == 2) {
    makeformat_two(move, draw);
    unit_write_line(unit, fixed_width("$ TIELINES", 12));
    colour_line(unit, zfarg.tie_lines);
  }
  // Each tie-line joins two rows of the same point. The first and last points are left out: with n
  // = 10 and an interval of 3, points 2, 5 and 8 are used. An interval below 1 counts as 1.
  for (i64 j = 2; j <= n - 1; j += step) {
    const double x1 = at(x, x_rows, x_first, j), y1 = at(y, y_rows, y_first, j);
    const double x2 = at(x, x_rows, x_second, j), y2 = at(y, y_rows, y_second, j);
    if (mode == 2) {
      write_records(unit, move, {x1, y1});
      write_records(unit, draw, {x2, y2});
    } else if (mode == 4) {
      // The tie-line is searched as a polyline of two points. The phase text is built only when at
      // least one slot improved, since it needs a walk through the phase records.
      const double xs[2] = {x1, x2}, ys[2] = {y1, y2};
      i64 flags[4] = {};
      pfindp(x_ref, y_ref, 2, xs, 1, 1, ys, 1, 1, nearest.distance, flags);
      bool any = false;
      for (i64 f : flags) any = any || f != 0;
      if (!any) continue;
      std::string phases(128, ' ');
      p3pgsp(phases, rova3, rez);
      for (int k = 0; k < 4; ++k)
        if (flags[k] != 0) nearest.text[k] = slot_text(phases);
    } else {
      double px = 0.0, py = 0.0;
      dscle(x1, y1, px, py);
      gsmove(px, py);
      draw_segment(x1, y1, x2, y2, logarithmic, visible, post);
    }
  }
  // Sets the colour back, so that what follows in the output does not inherit that of the
  // tie-lines.
  if (mode == 2) colour_line(unit, zfarg.other_lines);
}

// Lists the phases of the current equilibrium whose status is above zero, after "FOR: ". The
// result is exactly 128 characters: the loop stops once that length is reached, and a name running
// over the end is cut.
void p3pgsp(std::string& text, Ws rova3, Ws rez) {
  std::string out = "FOR: ";
  const i64 eq = rova3[r3h::kCurrent];
  for (const i64 e : chain(rova3, eq > 0 ? rova3[eq + eqw::kPhases] : 0)) {
    if (out.size() >= 128) break;
    if (rova3[e + zpw::kStatus] <= 0) continue;
    // The first composition set by the phase name alone, a further one
    // with "#" and its number.
    std::string name(40, ' ');
    qbphn1(rova3[e + zpw::kPhase], rova3[e + zpw::kSet], name, rez);
    std::string_view written = trim_blanks(name);
    // "LIQUID#1" is shortened to "LIQUID", while "LIQUID#2" keeps its number.
    if (rova3[e + zpw::kSet] == 1 && written.ends_with("#1")) written.remove_suffix(2);
    out += concat({written, " "});
  }
  text = fixed_width(std::string_view(out).substr(0, std::min<std::size_t>(out.size(), 128)), 128);
}

// Reorders the points in place so that joining them in turn goes round the figure. The leftmost
// point comes first and the others follow by rising slope from it: (0,0), (1,1), (1,-1), (2,0)
// become (0,0), (1,-1), (2,0), (1,1). Slopes rank directions correctly because no point lies to
// the left of the pivot.
void psortl(double* x, double* y, i64 n) {
  if (n < 2) return;
  i64 pivot = 0;
  for (i64 k = 1; k < n; ++k)
    if (x[k] < x[pivot]) pivot = k;
  const double xc = x[pivot], yc = y[pivot];
  // The pivot is found by its position, which the exchanges move along.
  const auto key = [&](i64 k, i64 pivot_at) {
    // The pivot gets the lowest key to stay in front. Points straight below or above it would
    // divide by zero, so they get very low or very high keys instead.
    if (k == pivot_at) return -1e36;
    if (x[k] != xc) return (y[k] - yc) / (x[k] - xc);
    return yc > y[k] ? -1e35 : 1e35;
  };
  i64 pivot_at = pivot;
  for (i64 pass = 0; pass < n * n; ++pass) {
    bool swapped = false;
    for (i64 k = 0; k + 1 < n; ++k) {
      if (key(k, pivot_at) > key(k + 1, pivot_at)) {
        std::swap(x[k], x[k + 1]);
        std::swap(y[k], y[k + 1]);
        // The key depends on which element is the pivot, so its index must follow the exchange
        // before the next comparison.
        if (pivot_at == k) pivot_at = k + 1;
        else if (pivot_at == k + 1) pivot_at = k;
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

// Collects the corners of an invariant equilibrium from the column lists of both axes, then
// searches, writes or plots the closed polygon through them.
void lp3pie(i64 unit, i64 mode, i64 block_text, i64 x_column_text, i64 y_column_text,
            std::string& x_name, std::string& y_name, i64 n, const double* x, i64 x_rows,
            const double* y, i64 y_rows, bool logarithmic, Ws post, Ws rova3, Ws rez,
            double x_ref, double y_ref, NearestLines& nearest) {
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  const i64 text_at = block_text > 0 ? post[block_text] : 0;
  std::string move, draw;
  makeformat_two(move, draw);
  if (mode == 2) {
    if (text_at > 0) awrice(unit, 0, 0, 72, '@', post_record_text(post, text_at));
    unit_write_line(unit, "$ INVARIANT EQUILIBRIUM");
    colour_line(unit, zfarg.invariants);
    unit_write_line(unit, "BLOCK X=C1; Y=C2;       GOC=C3,WAD;");
    lp3weh(unit, mode, x_column_text, x_name, xa + paw::kValueKind, xa + paw::kIndices,
           xa + paw::kVariableCode, 1, post, rova3, rez);
    lp3weh(unit, mode, y_column_text, y_name, ya + paw::kValueKind, ya + paw::kIndices,
           ya + paw::kVariableCode, 1, post, rova3, rez);
  } else if (mode == 1) {
    i64 status = 0;
    gscolr(zfarg.invariants, status);
  }
  // Corners, each kept once while it repeats, at most 20.
  double cx[kMostCorners + 1] = {}, cy[kMostCorners + 1] = {};
  i64 k = 0;
  i64 xpos = 0, ypos = 0;
  i64 xc = std::abs(post[xa + paw::kColumns]), yc = std::abs(post[ya + paw::kColumns]);
  bool full = false;
  while (!full && xc >= 1 && yc >= 1 && xc <= x_rows && yc <= y_rows) {
    for (i64 j = 1; j <= n; ++j) {
      const double px = at(x, x_rows, xc, j), py = at(y, y_rows, yc, j);
      // Only the corner stored last is compared, so A, A, B, A is kept as A, B, A.
      if (k > 0 && cx[k - 1] == px && cy[k - 1] == py) continue;
      if (k == kMostCorners) {
        full = true;
        break;
      }
      cx[k] = px;
      cy[k] = py;
      ++k;
    }
    // The next column is fetched into copies, so an axis whose list has ended keeps its last
    // column while the other moves on. One x column with three y columns thus gives three pairs
    // sharing the same x.
    i64 nx = xc, ny = yc, px = xpos, py = ypos;
    lpnwcl(xa, paw::kColumns, px, nx, post);
    lpnwcl(ya, paw::kColumns, py, ny, post);
    const bool x_more = nx != 0, y_more = ny != 0;
    if (!x_more && !y_more) break;
    if (x_more) {
      xc = nx;
      xpos = px;
    }
    if (y_more) {
      yc = ny;
      ypos = py;
    }
  }
  if (mode == 4) {
    if (k == 0) return;
    cx[k] = cx[0];
    cy[k] = cy[0];
    search_polyline(x_ref, y_ref, k + 1, cx, cy, nearest, post_record_text(post, text_at));
    return;
  }
  // A single corner has no sides, so it is written as one move record.
  if (mode == 2 && k == 1) write_records(unit, move, {cx[0], cy[0]});
  if (k >= 2) {
    // Sorting must come before closing, as the repeated first corner has to match the new order.
    // Two corners give one side, passed there and back.
    psortl(cx, cy, k);
    cx[k] = cx[0];
    cy[k] = cy[0];
    for (i64 i = 0; i < k; ++i) {
      if (mode == 1) {
        // The side starts where the pen stands after the previous one.
        i64 visible = 0;
        draw_segment(cx[i], cy[i], cx[i + 1], cy[i + 1], logarithmic, visible, post);
      } else {
        write_records(unit, move, {cx[i], cy[i]});
        write_records(unit, draw, {cx[i + 1], cy[i + 1]});
      }
    }
  }
  if (mode == 2) colour_line(unit, zfarg.other_lines);
  if (mode == 1) {
    i64 status = 0;
    gscolr(zfarg.other_lines, status);
  }
}

void pstic3(const double* x, i64 x_row, i64 x_rows, const double* y, i64 y_row, i64 y_rows,
            const double* z, i64 z_row, i64 z_rows, i64 n, double char_size, double z_min,
            double z_max, bool triangular, bool /*third_axis_clip*/, Ws post) {
  if (n < 2) return;
  // The z range is divided into ten steps, numbered 0 to 10 at the ticks. An empty range gets a
  // tiny step to keep the divisions below defined.
  double dz = (z_max - z_min) / 10.0;
  if (dz == 0.0) {
    logtofileandfirelogevent(output_unit(), " DZ = 0 IN PSTIC3 ");
    dz = 1e-12;
  }
  const double xr = pltclp.x_second - pltclp.x_first, yr = pltclp.y_second - pltclp.y_first;
  // Half a tick is 1.5 percent of each axis range, so ticks look alike whatever the units of x and
  // y.
  const double hx = 0.015 * xr, hy = 0.015 * yr;
  const double s = goodcs(char_size);
  double last_x = 0.0, last_y = 0.0;
  const auto level = [&](i64 j) { return static_cast<i64>((at(z, z_rows, z_row, j) - z_min) / dz); };
  for (i64 j = 2; j <= n; ++j) {
    const i64 l1 = level(j - 1), l2 = level(j);
    if (l1 == l2) continue;
    // Ordering the two ends by level lets rising and falling curves share the same interpolation.
    const i64 lo = l1 < l2 ? j - 1 : j, hi = l1 < l2 ? j : j - 1;
    // One segment may cross several levels. With z from 0 to 1, a segment from 0.25 to 0.52 goes
    // from level 2 to 5 and gets ticks 3, 4 and 5; tick 3 lies at f = 0.05 / 0.27, about 0.19 of
    // the way.
    for (i64 i = std::min(l1, l2) + 1; i <= std::max(l1, l2); ++i) {
      if (i < 0 || i > 10) continue;
      const double zl = at(z, z_rows, z_row, lo), zh = at(z, z_rows, z_row, hi);
      const double xl = at(x, x_rows, x_row, lo), xh = at(x, x_rows, x_row, hi);
      const double yl = at(y, y_rows, y_row, lo), yh = at(y, y_rows, y_row, hi);
      // The divisor cannot be zero, because equal z values would have given equal levels and been
      // skipped.
      const double f = (z_min + static_cast<double>(i) * dz - zl) / (zh - zl);
      const double cxw = xl + f * (xh - xl), cyw = yl + f * (yh - yl);
      // The direction is measured in fractions of the axis ranges and turned by a right angle for
      // the tick. Points that coincide in x and y have no direction and are skipped.
      const double u = (xh - xl) / xr, v = (yh - yl) / yr;
      const double r = std::sqrt(u * u + v * v);
      if (r == 0.0) continue;
      const double t1x = cxw - hx * v / r, t1y = cyw + hy * u / r;
      const double t2x = cxw + hx * v / r, t2y = cyw - hy * u / r;
      i64 visible = 0;
      pcline(t1x, t1y, t2x, t2y, visible, post);
      if (triangular && !is_true(visible)) continue;
      double p1x = 0, p1y = 0, p2x = 0, p2y = 0, pcx = 0, pcy = 0;
      dscle(t1x, t1y, p1x, p1y);
      dscle(t2x, t2y, p2x, p2y);
      dscle(cxw, cyw, pcx, pcy);
      double ex = 0, ey = 0, angle = 0;
      const double rad = 180.0 / 3.1415927;
      // The number goes at the right end of a flat tick and at the upper end of a steep one. The
      // angle, in degrees, runs from the crossing to that end: the arcsine covers rightward
      // directions, the arccosine upward ones.
      if (std::fabs(p2x - p1x) > std::fabs(p2y - p1y)) {
        ex = p2x >= p1x ? p2x : p1x;
        ey = p2x >= p1x ? p2y : p1y;
        const double d = std::hypot(ex - pcx, ey - pcy);
        angle = std::asin(std::clamp(d > 0 ? (ey - pcy) / d : 0.0, -1.0, 1.0)) * rad;
      } else {
        ex = p2y >= p1y ? p2x : p1x;
        ey = p2y >= p1y ? p2y : p1y;
        const double d = std::hypot(ex - pcx, ey - pcy);
        angle = std::acos(std::clamp(d > 0 ? (ex - pcx) / d : 1.0, -1.0, 1.0)) * rad;
      }
      // A number too close to the last one drawn is left out, though its tick has already been
      // drawn.
      if (std::hypot(ex - last_x, ey - last_y) <= 2.25 * s) continue;
      last_x = ex;
      last_y = ey;
      gsmove(ex, ey);
      std::string digits(8, ' ');
      numstr(i, digits);
      gssetc(0.75 * s, angle);
      gspstr(nul_ended(digits));
    }
  }
}

// Widens a range over one matrix row; `first` starts it from that row, and later calls extend it.
// With no points, min and max stay untouched even when `first` is set.
void mnmxvk(bool first, i64 n, const double* matrix, i64 row, i64 rows, double& min,
            double& max) {
  if (n <= 0) return;
  if (first) {
    min = at(matrix, rows, row, 1);
    max = min;
  }
  for (i64 j = 1; j <= n; ++j) {
    const double v = at(matrix, rows, row, j);
    min = std::min(min, v);
    max = std::max(max, v);
  }
  // Limits extreme values to a magnitude of 1e36.
  min = std::max(min, -1e36);
  max = std::clamp(max, -1e36, 1e36);
}

// Puts "$ " behind every "@" within the text while keeping its declared size: "A@B" with room to
// spare becomes "A@$ B" and its length goes from 3 to 5. Characters pushed past the declared size
// are lost.
void pstric(std::string& text, i64& length) {
  const std::size_t declared = text.size();
  length = lens(text);
  std::size_t k = 0;
  while (k < static_cast<std::size_t>(length)) {
    if (text[k] != '@') {
      ++k;
      continue;
    }
    text.insert(k + 1, "$ ");
    text.resize(declared, ' ');
    length = std::min<i64>(length + 2, static_cast<i64>(declared));
    for (std::size_t b = static_cast<std::size_t>(length); b < declared; ++b) text[b] = ' ';
    // Steps over the "@" and the two inserted characters, so the scan resumes at the original
    // text.
    k += 3;
  }
}

}  // namespace vn
