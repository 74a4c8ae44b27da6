// The drawing elements of EXP drawing: a point led by the letters of its
// graphic operation code (GOC), the texts of points with named strings and
// escape codes, spline curves and filled areas collected from points,
// arrows, and PAINT fills on a PostScript device. Every move and draw goes
// through the drawing layer, which also records it for an in-memory plot.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>

#include "plot/plot.hpp"
#include "post/drawing_layer.hpp"
#include "post/paint_patterns.hpp"
#include "post/veridade.hpp"
#include "post/veridade_words.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Plot centimetres wider than any page: the longest stretch of a spline
// segment that is drawn in fine steps.
constexpr double kLongestSplineSegment = 100.0;
// A coordinate given as this value keeps the current coordinate.
constexpr double kKeep = -1.0e-35;
// Passes of the named-string substitution before it gives up: a string
// whose text names itself would otherwise expand for ever.
constexpr int kSubstitutionPasses = 64;
constexpr std::size_t kWorkTextChars = 512;
constexpr std::size_t kPointTextChars = 511;

bool has(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }
bool is_keep(double v) { return v == kKeep; }

// Upper-case copy of the word up to its first blank or NUL.
std::string goc_word(std::string_view text) {
  std::string w(trimmed_right(text));
  for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return w;
}

// The symbol number that follows the first S of the word: decimal digits,
// else hexadecimal digits, else the current symbol.
i64 symbol_number(std::string_view word) {
  const std::size_t s = word.find('S');
  std::size_t k = s + 1;
  i64 value = 0;
  bool read = false;
  while (k < word.size() && std::isdigit(static_cast<unsigned char>(word[k]))) {
    value = value * 10 + (word[k] - '0');
    read = true;
    ++k;
    if (value > 100000) break;
  }
  if (read) return value;
  k = s + 1;
  while (k < word.size() && std::isxdigit(static_cast<unsigned char>(word[k])) &&
         !std::islower(static_cast<unsigned char>(word[k]))) {
    value = value * 16 + (std::isdigit(static_cast<unsigned char>(word[k])) ? word[k] - '0'
                                                                            : word[k] - 'A' + 10);
    read = true;
    ++k;
    if (value > 100000) break;
  }
  return read ? value : exint.symbol;
}

void move_to(double px, double py, i64 given, double xw, double yw) { p3zmov(px, py, given, xw, yw); }
void draw_to(double px, double py, i64 given, double xw, double yw) { p3zdrw(px, py, given, xw, yw); }

// Draws the pending spline and fill of the lists when they hold two or more
// points, and empties both lists.
void flush_lists() {
  if (linetp.last_spline_point >= 3) zbspln();
  if (linetp.pending_fill_points >= 2) zbsfil();
  linetp.last_spline_point = 1;
  linetp.pending_fill_points = 0;
}

// Appends a plot point to the spline list (largest index 1449, leaving the
// end point's slot) or the fill list (1450 points). A full list is drawn
// and restarted from its last point, so that the curve goes on unbroken.
void collect(bool spline, double px, double py) {
  if (spline) {
    if (linetp.last_spline_point >= kVeridadePoints - 1) {
      const double lx = zarras.x[linetp.last_spline_point], ly = zarras.y[linetp.last_spline_point];
      zbspln();
      linetp.last_spline_point = 2;
      zarras.x[2] = lx;
      zarras.y[2] = ly;
    }
    linetp.last_spline_point += 1;
    zarras.x[linetp.last_spline_point] = px;
    zarras.y[linetp.last_spline_point] = py;
  } else {
    if (linetp.pending_fill_points >= kVeridadePoints) {
      const double lx = zarras.x[linetp.pending_fill_points], ly = zarras.y[linetp.pending_fill_points];
      zbsfil();
      linetp.pending_fill_points = 1;
      zarras.x[1] = lx;
      zarras.y[1] = ly;
    }
    linetp.pending_fill_points += 1;
    zarras.x[linetp.pending_fill_points] = px;
    zarras.y[linetp.pending_fill_points] = py;
  }
}

// Starts a new spline list (index 2) or fill list (index 1) at the point.
void start_list(bool spline, double px, double py) {
  if (spline) {
    linetp.last_spline_point = 2;
    zarras.x[2] = px;
    zarras.y[2] = py;
  } else {
    linetp.pending_fill_points = 1;
    zarras.x[1] = px;
    zarras.y[1] = py;
  }
}

void select_line_type(i64 type) { gsltyp(type); }

bool inside_clip_window(double px, double py) {
  double dx = 0, dy = 0;
  gsrst(px, py, dx, dy);
  return gsivis(dx, dy) == 0;
}

}  // namespace

void doxyp(double x, double y, std::string& line, i64& pos, std::string_view default_goc) {
  const i64 p0 = pos;
  // 1. The GOC word.
  std::string word = goc_word(next_item(line, pos));
  const std::string def = goc_word(default_goc);
  if (word.empty()) word = def;
  const std::size_t apostrophe = word.find('\'');
  const std::size_t slash = word.find('/');
  if (apostrophe != std::string::npos) {
    word.resize(apostrophe + 1);
    pos = p0;
  } else if (slash != std::string::npos) {
    word.resize(slash + 1);
    pos = p0;
  }

  // 2. Absolute or relative.
  bool relative = false;
  if (has(word, 'A')) {
    p3zacm();
  } else if (has(word, 'R') || has(def, 'R')) {
    relative = true;
    p3zrcm();
  }

  // 3. World coordinates by default.
  p3zwc();
  double px = 0, py = 0;
  dscle(x, y, px, py);

  // 4. The coordinate kind.
  char kind = 0;
  for (const std::string* w : std::initializer_list<const std::string*>{&word, &def}) {
    for (char k : {'W', 'V', 'N'})
      if (has(*w, k)) {
        kind = k;
        break;
      }
    if (kind != 0) break;
  }
  double xw = x, yw = y;  // the position the drawing layer records
  const double pen_x = gcvpos.x, pen_y = gcvpos.y;
  if (kind == 'W') {
    if (relative) {
      if (!is_keep(x)) excurr.x += x;
      if (!is_keep(y)) excurr.y += y;
      xw = is_keep(x) ? 0.0 : x;
      yw = is_keep(y) ? 0.0 : y;
    } else {
      if (!is_keep(x)) excurr.x = x;
      if (!is_keep(y)) excurr.y = y;
      xw = excurr.x;
      yw = excurr.y;
    }
    dscle(excurr.x, excurr.y, px, py);
  } else if (kind == 'V' || kind == 'N') {
    if (kind == 'V') p3zvc(); else p3znc();
    const double lx = kind == 'N' ? pltsiz.width : 1.0, ly = kind == 'N' ? pltsiz.height : 1.0;
    const double ox = relative ? pen_x : (kind == 'N' ? pltsiz.left : 0.0);
    const double oy = relative ? pen_y : (kind == 'N' ? pltsiz.bottom : 0.0);
    if (!is_keep(x)) px = ox + x * lx;
    if (!is_keep(y)) py = oy + y * ly;
  }

  // 5. The line.
  const bool collecting = has(def, 'D') && (has(def, 'B') || has(def, 'F')) &&
                          def.find("SB") == std::string::npos;
  const bool spline = has(def, 'B');
  const bool symbol_wanted = has(word, 'S') || has(def, 'S');
  if (has(word, 'D') || (!has(word, 'M') && collecting)) {
    if (collecting) {
      collect(spline, px, py);
      if (symbol_wanted) move_to(px, py, 1, xw, yw);
    } else {
      draw_to(px, py, 1, xw, yw);
    }
  } else if (has(word, 'M')) {
    flush_lists();
    if (collecting) {
      start_list(spline, px, py);
      if (symbol_wanted) move_to(px, py, 1, xw, yw);
    } else {
      move_to(px, py, 1, xw, yw);
    }
  } else {
    flush_lists();
    if (has(def, 'D'))
      draw_to(px, py, 1, xw, yw);
    else
      move_to(px, py, 1, xw, yw);
  }

  // 6. The symbol.
  bool symbol_drawn = false;
  if (symbol_wanted) {
    const i64 n = symbol_number(has(word, 'S') ? word : def);
    exint.symbol = n;
    select_line_type(1);
    symbol(n, exsize.symbol_size);
    p3zsym(n);
    select_line_type(linetp.line_type);
    symbol_drawn = true;
  }

  // 7. The text; 8. a word to skip.
  if (apostrophe != std::string::npos) {
    const i64 a = find_from(line, '\'', pos);
    if (a == 0) return;
    std::string text(trimmed_right(std::string_view(line).substr(static_cast<std::size_t>(a))));
    if (text.size() > kPointTextChars) text.resize(kPointTextChars);
    const std::size_t semicolon = text.find(';');
    if (semicolon != std::string::npos) text.resize(semicolon);
    if (symbol_drawn) {
      text.insert(text.begin(), ' ');
      pos = a - 1;
    } else {
      pos = a;
    }
    if (inside_clip_window(px + 0.001, py + 0.001))
      dopstr(text, static_cast<i64>(text.size()), kind == 'V' || kind == 'N');
    else
      p3ztxt(text);
  } else if (slash != std::string::npos) {
    const i64 s = find_from(line, '/', pos);
    if (s == 0) return;
    pos = s + 1;
    next_item(line, pos);
  }
}

namespace {

// The width in cm of a text as dpexpr draws it.
double drawn_width(std::string_view text) {
  std::string t(trimmed_right(text));
  if (postps.text_mode == 1) return gslens(t);
  std::string expanded = t;
  expanded.resize(std::max<std::size_t>(kWorkTextChars, t.size()), ' ');
  strexp(expanded);
  double width = 0.0;
  gsexpr(1, trimmed_right(expanded), 0.0, 0.0, exint.font, exsize.char_height, width);
  return width;
}

}  // namespace

void dopstr(std::string_view text, i64 n, bool virtual_anchor) {
  std::string t(text.substr(0, static_cast<std::size_t>(std::max<i64>(0, std::min<i64>(n, static_cast<i64>(text.size()))))));
  t.push_back('\0');
  double cx = 0, cy = 0;
  if (virtual_anchor) {
    // A text placed beside the plot (a label at x = 1.05) is moved left
    // where it would pass the page's right edge.
    cx = gsxfit(gcvpos.x, drawn_width(t.substr(0, t.size() - 1)));
    cy = gcvpos.y;
    if (cx != gcvpos.x) {
      // The text is drawn from the pen.
      gsmove(cx, cy);
      p3zmv2(cx, cy, 0, 0.0, 0.0);
    }
  } else {
    dscle(excurr.x, excurr.y, cx, cy);
  }
  const double offset = exsize.text_offset;
  excucm.x = cx;
  excucm.y = cy - offset;
  if (offset == 0.0) {
    dpstr(t);
    return;
  }
  gsmove(excucm.x, excucm.y);
  p3zmv2(cx, cy, 0, 0.0, 0.0);
  dpstr(t);
  gsmove(excucm.x, excucm.y);
  p3zmv2(cx, cy, 0, 0.0, 0.0);
  excucm.x = cx;
  excucm.y = cy;
}

namespace {

bool name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

// One pass of the substitution of "~name" by the named strings.
std::string substitute_once(const std::string& work) {
  const char mark = strngs.special[1];
  const i64 count = std::min<i64>(strngi.count, kNamedStrings);
  std::string table[kNamedStrings];
  for (i64 k = 0; k < count; ++k) table[k] = to_upper(trim_blanks(strngs.names[k]));
  std::string out;
  std::size_t k = 0;
  while (k < work.size()) {
    const char c = work[k];
    if (c != mark) {
      out.push_back(c);
      ++k;
      continue;
    }
    std::size_t e = k + 1;
    while (e < work.size() && name_char(work[e])) ++e;
    const std::string name = work.substr(k + 1, e - k - 1);
    i64 match = 0;
    if (count > 0 && !name.empty()) {
      i64 last = 0;
      match = ncomp2(to_upper(name), table, count, last);
    }
    if (match >= 1 && match <= count) {
      out += trim_blanks(strngs.texts[match - 1]);
      if (e < work.size() && work[e] == ',') ++e;
    } else {
      out.push_back(' ');
      out += name;
    }
    k = e;
  }
  if (out.size() > kWorkTextChars) out.resize(kWorkTextChars);
  return out;
}

}  // namespace

void dpstr(std::string_view text) {
  std::string work(trimmed_right(text.substr(0, std::min(text.size(), kWorkTextChars))));
  const char mark = strngs.special[1];
  int passes = 0;
  while (work.find(mark) != std::string::npos) {
    if (++passes > kSubstitutionPasses) {
      st2err(100, "DPSTR", "Named strings refer to themselves");
      break;
    }
    work = substitute_once(work);
  }
  dpstr2(work);
}

void dpstr2(std::string_view text) {
  select_line_type(1);
  dpexpr(text, excucm.x, excucm.y, exint.font, exsize.char_height);
  select_line_type(linetp.line_type);
  gsmove(excucm.x, excucm.y);
  i64 status = 0;
  gsfont(exint.font, status);
  gssetc(exsize.char_height, 0.0);
}

void dpexpr(std::string_view text, double x, double y, i64 font, double height) {
  reserr();
  std::string t(trimmed_right(text));
  if (postps.text_mode == 1) {
    if (!text.empty() && text[0] != '\0') gspstr(t, static_cast<i64>(t.size()));
  } else {
    std::string expanded = t;
    expanded.resize(std::max<std::size_t>(kWorkTextChars, t.size()), ' ');
    strexp(expanded);
    t = std::string(trimmed_right(expanded));
    double width = 0;
    gsexpr(0, t, x, y, font, height, width);
  }
  p3ztxt(t);
}

void zbspln() {
  const i64 n = linetp.last_spline_point;
  if (n < 2 || n + 1 > kVeridadePoints) return;
  auto& px = zarras.x;
  auto& py = zarras.y;
  px[1] = px[2];
  py[1] = py[2];
  px[n + 1] = px[n];
  py[n + 1] = py[n];
  p3zmov(px[1], py[1], 0, 0.0, 0.0);
  if (n < 3) return;
  if (n == 3) {
    p3zdrw(px[3], py[3], 0, 0.0, 0.0);
    return;
  }
  for (i64 i = 2; i <= n - 1; ++i) {
    // The steps are 0.05 cm along x on the page; a segment that reaches
    // far beyond any page (a point of the data far off the axis range) is
    // drawn in the steps of a page's width, the clipping of each draw
    // taking away what lies outside, so that the time does not grow with
    // the distance.
    double d = std::min(std::fabs(px[i] - px[i + 1]), kLongestSplineSegment);
    if (d == 0.0 || !std::isfinite(d)) d = 0.5;
    const double h = 0.05 / d;
    const i64 m = static_cast<i64>(1.0 / h + 0.5);
    for (i64 j = 0; j <= m; ++j) {
      const double t = static_cast<double>(j) * h;
      const double t2 = t * t, t3 = t2 * t;
      const double b0 = 1.0 / 6.0 - t / 2.0 + t2 / 2.0 - t3 / 6.0;
      const double b1 = 2.0 / 3.0 - t2 + t3 / 2.0;
      const double b2 = 1.0 / 6.0 + t / 2.0 + t2 / 2.0 - t3 / 2.0;
      const double b3 = t3 / 6.0;
      p3zdrw(b0 * px[i - 1] + b1 * px[i] + b2 * px[i + 1] + b3 * px[i + 2],
             b0 * py[i - 1] + b1 * py[i] + b2 * py[i + 1] + b3 * py[i + 2], 0, 0.0, 0.0);
    }
  }
  p3zdrw(px[n + 1], py[n + 1], 0, 0.0, 0.0);
}

void zbsfil() {
  const i64 m = linetp.pending_fill_points;
  if (m < 1 || m > kVeridadePoints) return;
  static double tx[kVeridadePoints], ty[kVeridadePoints];
  p3zmov(zarras.x[1], zarras.y[1], 0, 0.0, 0.0);
  gsfill(zarras.x.at(1), zarras.y.at(1), m, tx, ty);
  p3zmov(zarras.x[m], zarras.y[m], 0, 0.0, 0.0);
}

void arrow(std::string_view line, i64& pos) {
  double v[4] = {0, 0, 0, 0};
  for (double& value : v) {
    getrel(line, pos, value);
    if (error_pending()) return;
  }
  const std::string rest = to_upper(line.substr(std::min<std::size_t>(line.size(), static_cast<std::size_t>(pos - 1))));
  const std::string whole = to_upper(line);
  const bool reverse = rest.find(" REV") != std::string::npos;
  const bool normalised = rest.find(" NOR") != std::string::npos;
  const bool outlined = rest.find(" OUT") != std::string::npos;
  const bool filled = outlined && rest.find(" FIL") != std::string::npos;
  const bool twin = rest.find(" DOU") != std::string::npos;
  if (reverse) {
    std::swap(v[0], v[2]);
    std::swap(v[1], v[3]);
  }
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (normalised) {
    x1 = pltsiz.left + v[0] * pltsiz.width;
    y1 = pltsiz.bottom + v[1] * pltsiz.height;
    x2 = pltsiz.left + v[2] * pltsiz.width;
    y2 = pltsiz.bottom + v[3] * pltsiz.height;
  } else {
    dscle(v[0], v[1], x1, y1);
    dscle(v[2], v[3], x2, y2);
  }
  double w = arratr.head_width, l = arratr.head_length, s = arratr.shaft_width;
  const std::size_t eq = whole.find('=');
  if (eq != std::string::npos) {
    i64 p = static_cast<i64>(eq) + 2;
    for (double* size : {&w, &l, &s}) {
      double value = 0;
      getrel(whole, p, value);
      if (error_pending()) {
        reserr();
        break;
      }
      *size = value;
    }
  }
  // An arrow whose two ends coincide has no direction: nothing is drawn.
  const double len = std::hypot(x2 - x1, y2 - y1);
  if (!(len > 0.0) || !std::isfinite(len)) return;
  const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
  const double nx = -uy, ny = ux;
  auto pt = [&](double bx, double by, double along, double across, double& ox, double& oy) {
    ox = bx + along * ux + across * nx;
    oy = by + along * uy + across * ny;
  };
  double ax, ay, cx, cy, ax1, ay1, cx1, cy1;
  pt(x2, y2, -l, w / 2, ax, ay);
  pt(x2, y2, -l, -w / 2, cx, cy);
  pt(x1, y1, l, w / 2, ax1, ay1);
  pt(x1, y1, l, -w / 2, cx1, cy1);
  if (!outlined) {
    p3zmov(x2, y2, 0, 0, 0);
    p3zdrw(ax, ay, 0, 0, 0);
    p3zmov(x2, y2, 0, 0, 0);
    p3zdrw(cx, cy, 0, 0, 0);
    if (twin) {
      p3zmov(x1, y1, 0, 0, 0);
      p3zdrw(ax1, ay1, 0, 0, 0);
      p3zmov(x1, y1, 0, 0, 0);
      p3zdrw(cx1, cy1, 0, 0, 0);
    }
    p3zmov(x1, y1, 0, 0, 0);
    p3zdrw(x2, y2, 0, 0, 0);
    return;
  }
  static double tx[kVeridadePoints], ty[kVeridadePoints];
  auto fill = [&](std::initializer_list<double> xs, std::initializer_list<double> ys) {
    double fx[4], fy[4];
    i64 n = 0;
    for (double value : xs) fx[n++] = value;
    n = 0;
    for (double value : ys) fy[n++] = value;
    gsfill(fx, fy, n, tx, ty);
  };
  double sx, sy, tx2, ty2;
  pt(x2, y2, -l, s / 2, sx, sy);
  pt(x2, y2, -l, -s / 2, tx2, ty2);
  p3zmov(x2, y2, 0, 0, 0);
  p3zdrw(ax, ay, 0, 0, 0);
  p3zdrw(sx, sy, 0, 0, 0);
  p3zmov(x2, y2, 0, 0, 0);
  p3zdrw(cx, cy, 0, 0, 0);
  p3zdrw(tx2, ty2, 0, 0, 0);
  if (filled) fill({x2, ax, cx}, {y2, ay, cy});
  if (twin) {
    double sx1, sy1, tx1, ty1;
    pt(x1, y1, l, s / 2, sx1, sy1);
    pt(x1, y1, l, -s / 2, tx1, ty1);
    p3zmov(x1, y1, 0, 0, 0);
    p3zdrw(ax1, ay1, 0, 0, 0);
    p3zdrw(sx1, sy1, 0, 0, 0);
    p3zmov(x1, y1, 0, 0, 0);
    p3zdrw(cx1, cy1, 0, 0, 0);
    p3zdrw(tx1, ty1, 0, 0, 0);
    if (filled) fill({x1, ax1, cx1}, {y1, ay1, cy1});
  }
  const double k = twin ? l : 0.0;
  double e1x, e1y, e2x, e2y;
  pt(x1, y1, k, s / 2, e1x, e1y);
  pt(x1, y1, k, -s / 2, e2x, e2y);
  p3zmov(sx, sy, 0, 0, 0);
  p3zdrw(e1x, e1y, 0, 0, 0);
  if (twin)
    p3zmov(e2x, e2y, 0, 0, 0);
  else
    p3zdrw(e2x, e2y, 0, 0, 0);
  p3zdrw(tx2, ty2, 0, 0, 0);
  if (filled) fill({sx, e1x, e2x, tx2}, {sy, e1y, e2y, ty2});
}

namespace {

void send(std::string text) {
  text.push_back('\0');
  gspatt(text);
}

}  // namespace

void pspain(std::string_view line, i64& pos) {
  const i64 entry = pos;
  auto item = [&]() {
    const i64 n = static_cast<i64>(line.size());
    while (pos <= n && line[pos - 1] == ' ') ++pos;
    const i64 start = pos;
    while (pos <= n && line[pos - 1] != ' ' && line[pos - 1] != '\0') ++pos;
    std::string t(line.substr(static_cast<std::size_t>(std::min(start, n + 1) - 1),
                              static_cast<std::size_t>(pos - start)));
    return t.empty() ? std::string("$") : t;
  };
  const std::string first = item();
  const std::string second = to_upper(item());
  const char c = first[0];
  const std::string upper = to_upper(line);
  if (second.find('$') == std::string::npos) {
    const std::string rest = upper.substr(std::min<std::size_t>(upper.size(), static_cast<std::size_t>(std::max<i64>(entry, 1) - 1)));
    if (rest.find("INVE") != std::string::npos) blkpai.inverse = kTrue;
    if (rest.find("NORM") != std::string::npos) blkpai.inverse = kFalse;
    if (rest.find("OPAQ") != std::string::npos) blkpai.opaque = kTrue;
    if (rest.find("TRAN") != std::string::npos) blkpai.opaque = kFalse;
  }
  if (c == 't') {
    double g = 1.0;
    if (second.find('$') == std::string::npos) {
      i64 p = 1;
      getrel(second, p, g);
      if (error_pending()) {
        reserr();
        g = 1.0;
      }
    }
    if (g < 0.0 || g > 1.0) g = 1.0;
    send("gsave closepath " + fmt_f(g, 6, 2) + " setgray fill grestore newpath");
    return;
  }
  const bool pattern_char = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 's');
  if (pattern_char) {
    const std::string_view hex = paint_pattern(static_cast<i64>(static_cast<unsigned char>(c)) - 47);
    if (!hex.empty()) send("/HEX<" + std::string(hex) + ">ST");
  }
  if (is_true(blkpai.opaque)) send("gsave closepath 1.0 setgray fill grestore ");
  send(is_true(blkpai.inverse) ? "false PAINT" : "true PAINT");
}

}  // namespace vn
