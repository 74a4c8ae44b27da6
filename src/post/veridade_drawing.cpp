// The drawing pass of EXP files: one line at a time, a keyword line runs
// its keyword and a point line becomes points through the block's column
// expressions, the clip polygon or the plain world coordinates.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>

#include "plot/plot.hpp"
#include "post/drawing_layer.hpp"
#include "post/plot_settings.hpp"
#include "post/post_records.hpp"
#include "post/triangle_clip.hpp"
#include "post/veridade.hpp"
#include "post/veridade_keywords.hpp"
#include "post/veridade_reader.hpp"
#include "post/veridade_words.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Passed to doxyp in place of a number when a plain point line has a quote mark for X or an
// ampersand for Y.
constexpr double kKeep = -1.0e-35;
// The expression workspace of one file's drawing.
constexpr i64 kExpressionWords = 1000;
constexpr i64 kExpressionHeader = 83;
// One workspace holds the compiled expressions of the file being drawn. The roots kept in
// VeridadeDrawing refer to it and lose their meaning when reset_drawing_file initialises it again.
i64 expression_words[kExpressionWords];
Ws expressions() { return Ws(expression_words); }

const std::array<std::string, kBlockColumns>& column_names() {
  static const std::array<std::string, kBlockColumns> names = [] {
    std::array<std::string, kBlockColumns> n;
    // Column 9 is named C9, column 10 CA and column 35 CZ. The string has 35 characters, so
    // kBlockColumns must not exceed 35.
    const std::string digits = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int k = 0; k < kBlockColumns; ++k) n[k] = std::string("C") + digits[k];
    return n;
  }();
  return names;
}

// Compiles an expression over the column names; 0 when it cannot be parsed.
i64 compile_columns(std::string_view text) {
  std::array<std::string, kBlockColumns> names = column_names();
  std::array<i64, kBlockColumns> addresses{};
  i64 root = 0, used = 0, p = 1;
  putfun(text, p, kBlockColumns, names, addresses, root, used, expressions());
  // The error is cleared here, so a caller learns of the failure only from the returned 0.
  if (error_pending()) {
    reserr();
    return 0;
  }
  return root;
}

// Zeroing the root after the release keeps a later call from freeing the same expression twice; a
// root of 0 means that no expression is held.
void forget(i64& root) {
  if (root != 0) delfun(root, expressions());
  root = 0;
}

double value_of(i64 root, const VeridadeDrawing& d) {
  if (root == 0) return 0.0;
  return evalf(root, std::span<const double>(d.columns.data(), d.columns.size()), expressions());
}

// Knows capitals only, which is enough for items cut from the upper-cased line: 'B' gives 11, and
// a character that is no digit gives -1.
i64 hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// In text mode the library gets the font number negated, while exint.font keeps the number as it
// was asked for. A font that the library rejects is replaced by font 1 and the error is cleared,
// so drawing goes on.
void select_font(i64 font) {
  i64 status = 0;
  gsfont(postps.text_mode != 0 ? -font : font, status);
  if (status != 0) {
    reserr();
    font = 1;
    gsfont(postps.text_mode != 0 ? -1 : 1, status);
  }
  exint.font = font;
}

// Has to run after each change of height or placement, because the offset is stored and not worked
// out on use. With a height of 0.5 it is 0 for bottom, 0.25 for center and 0.5 for top.
void recompute_offset() {
  const double h = exsize.char_height;
  exsize.text_offset = exsize.placement == 1 ? h / 2.0 : exsize.placement == 2 ? h : 0.0;
}

// ---------------------------------------------------------------------
// BLOCK and CLIPDEFINE items.

// The next item of a BLOCK line from pos: up to ";" (excluded) or the end,
// blanks around it dropped; false at the end of the line.
bool next_block_item(const std::string& line, i64& pos, std::string& item) {
  // Two semicolons in a row give an empty item and still return true, while one at the end adds no
  // item: "X=C1;Y=C2;" gives two items and then false.
  const i64 n = static_cast<i64>(line.size());
  while (pos <= n && line[pos - 1] == ' ') ++pos;
  if (pos > n) return false;
  const i64 start = pos;
  while (pos <= n && line[pos - 1] != ';') ++pos;
  item = std::string(trim_blanks(std::string_view(line).substr(start - 1, pos - start)));
  if (pos <= n) ++pos;  // the ";"
  return true;
}

// Prepares the per-curve letters of a multi-curve block.
void prepare_curve_letters(VeridadeDrawing& d) {
  // The move letters take the pen back to a curve's last point. Curve letters are the block's
  // without the first B, and the star of "S*" becomes the curve number as one character: "WMAS*"
  // gives "WMAS3" for curve 3 and "WMASA" for curve 10. The digit string serves curve numbers up
  // to 11.
  d.move_letters = d.letters.find('N') != std::string::npos ? "NMA" : "WMA";
  std::string base = d.letters;
  const std::size_t b = base.find('B');
  if (b != std::string::npos) base.erase(b, 1);
  for (int n = 1; n <= kFurtherCurves; ++n) {
    std::string l = base;
    const std::size_t star = l.find("S*");
    if (star != std::string::npos) l[star + 1] = "0123456789AB"[n];
    d.curve_letters[n] = l;
  }
}

void block_line(VeridadeDrawing& d, const std::string& up, i64 pos) {
  // Spline and fill points still pending belong to the lines before this one, so they are drawn
  // before any setting changes. The expressions of curves 2 and up are freed next, while pair 1
  // stays until an X= or Y= item replaces it.
  flush_pending_curves();
  for (int n = 2; n <= kFurtherCurves; ++n) {
    forget(d.x_expr[n]);
    forget(d.y_expr[n]);
  }
  d.further_x = d.further_y = false;
  d.curve_letters = {};
  d.move_letters.clear();
  p3zbst();
  d.block = true;
  d.first_point = true;
  // The flag outlives this call: interpret_drawing_line adds " M" to the next line that is neither
  // empty nor a comment, then clears it.
  if (up.find("ADDMOVE") != std::string::npos) d.add_move = true;
  const std::string& line = up;
  bool goc_given = false;
  std::string item;
  while (next_block_item(line, pos, item)) {
    if (item.rfind("X=", 0) == 0 || item.rfind("X1=", 0) == 0 || item.rfind("Y=", 0) == 0 ||
        item.rfind("Y1=", 0) == 0) {
      const bool x = item[0] == 'X';
      i64& root = x ? d.x_expr[1] : d.y_expr[1];
      forget(root);
      root = compile_columns(std::string_view(item).substr(item.find('=') + 1));
      continue;
    }
    // The character after X or Y is a hexadecimal curve number, so "YA=" sets the Y expression of
    // curve 10. A number outside 2 to kFurtherCurves is passed over, and an expression that does
    // not compile leaves the slot and the flags as they were.
    if (item.size() >= 3 && (item[0] == 'X' || item[0] == 'Y') && hex_digit(item[1]) >= 0 &&
        item[2] == '=') {
      const i64 n = hex_digit(item[1]);
      if (n >= 2 && n <= kFurtherCurves) {
        const i64 root = compile_columns(std::string_view(item).substr(3));
        if (root != 0) {
          i64& slot = item[0] == 'X' ? d.x_expr[n] : d.y_expr[n];
          forget(slot);
          slot = root;
          (item[0] == 'X' ? d.further_x : d.further_y) = true;
        }
      }
      continue;
    }
    if (item.rfind("GOC=C", 0) == 0) {
      // Position 6 is the first character behind "GOC=C". The item "GOC=C4,WMA" makes column 4 the
      // GOC field, so read_columns takes C1 to C3 as numbers, and sets the letters to WMA. Without
      // a comma the letters are WMAS; after a comma at most 8 characters count.
      i64 p = 6, column = 0;
      gthexn(item, p, column);
      if (error_pending()) {
        reserr();
        continue;
      }
      d.goc_column = column;
      goc_given = true;
      const std::size_t comma = item.find(',');
      if (comma == std::string::npos) {
        d.letters = "WMAS";
      } else {
        const std::string after = item.substr(comma + 1);
        d.letters = std::string(trim_blanks(after).substr(0, 8));
      }
      if (d.letters.find('A') != std::string::npos) p3zacm();
      if (d.letters.find('R') != std::string::npos) p3zrcm();
      continue;
    }
    // Any other item ends the list.
    if (d.x_expr[1] == 0) {
      d.x_expr[1] = compile_columns("C1");
      break;
    }
    if (d.y_expr[1] == 0) {
      d.y_expr[1] = compile_columns("C2");
      break;
    }
    if (!goc_given) {
      d.goc_column = 3;
      d.letters = "WMAS";
    }
    if (d.further_x || d.further_y) prepare_curve_letters(d);
    break;
  }
}

void clipdefine_line(VeridadeDrawing& d, const std::string& up, i64 pos) {
  forget(d.x_expr[1]);
  forget(d.y_expr[1]);
  std::string item;
  i64 n = 0;
  while (next_block_item(up, pos, item)) {
    if (item.rfind("X=", 0) == 0 || item.rfind("Y=", 0) == 0) {
      i64& root = item[0] == 'X' ? d.x_expr[1] : d.y_expr[1];
      forget(root);
      root = compile_columns(std::string_view(item).substr(2));
      continue;
    }
    i64 p = 1;
    getint(item, p, n);
    if (error_pending()) {
      reserr();
      n = 0;
    }
    break;
  }
  // A count that is absent, unreadable or not positive hands over an empty polygon and starts no
  // collection.
  if (n <= 0) {
    setclp(1, 0, nullptr, nullptr);
    d.clip_collecting = false;
    return;
  }
  d.clip_collecting = true;
  d.clip_points = 0;
  // The count is the number of columns in a point line. With 2 the GOC column becomes 3, and
  // read_columns, which stops one column earlier, reads columns 1 and 2.
  d.goc_column = n + 1;
}

void clipend_line(VeridadeDrawing& d) {
  setclp(1, d.clip_points, zarras.x.at(1), zarras.y.at(1));
  reserr();
  d.clip_collecting = false;
  forget(d.x_expr[1]);
  forget(d.y_expr[1]);
}

// Reads the columns 1 to goc - 1 of a point line; pos is left on the GOC
// field.
void read_columns(VeridadeDrawing& d, const std::string& up, i64& pos) {
  const i64 n = static_cast<i64>(up.size());
  for (i64 c = 1; c <= std::min<i64>(d.goc_column - 1, kBlockColumns); ++c) {
    double v = 0;
    const i64 start = pos;
    getrel(up, pos, v);
    if (error_pending()) {
      reserr();
      // A field that is not a number is stepped over as a word, starting again from its first
      // character because the failed read may have moved pos. Its column keeps the value of an
      // earlier line: if the second of three fields is unreadable, C1 and C3 are new and C2 is the
      // old one.
      pos = start;
      while (pos <= n && up[pos - 1] == ' ') ++pos;
      while (pos <= n && up[pos - 1] != ' ') ++pos;
      continue;
    }
    d.columns[c - 1] = v;
  }
}

void block_point(VeridadeDrawing& d, std::string& raw, const std::string& up) {
  i64 pos = 1;
  read_columns(d, up, pos);
  const double x = value_of(d.x_expr[1], d), y = value_of(d.y_expr[1], d);
  const bool multi = d.further_x || d.further_y;
  if (!multi) {
    doxyp(x, y, raw, pos, d.letters);
    return;
  }
  // Without prepared letters (a list not completed by a further item) the
  // main curve keeps the block's letters.
  const bool prepared = !d.move_letters.empty();
  // The main curve is drawn first and is the only one to see the rest of the line. The further
  // curves get an empty line, so just their prepared letters apply to them.
  i64 p = pos;
  doxyp(x, y, raw, p, prepared ? d.curve_letters[1] : d.letters);
  for (int n = 2; n <= kFurtherCurves; ++n) {
    double xn = x, yn = y;
    // With both kinds of expression present a curve needs its own X and its own Y, or it is left
    // out. With one kind only, the other coordinate is the main curve's.
    if (d.further_x && d.further_y) {
      if (d.x_expr[n] == 0 || d.y_expr[n] == 0) continue;
      xn = value_of(d.x_expr[n], d);
      yn = value_of(d.y_expr[n], d);
    } else if (d.further_y) {
      if (d.y_expr[n] == 0) continue;
      yn = value_of(d.y_expr[n], d);
    } else {
      if (d.x_expr[n] == 0) continue;
      xn = value_of(d.x_expr[n], d);
    }
    // On the first row there is no earlier point, so the curve starts at its own position and the
    // move below goes there.
    if (d.first_point) {
      d.prev_x[n] = xn;
      d.prev_y[n] = yn;
    }
    std::string none;
    i64 q = 1;
    // All curves share one pen. Each is therefore resumed at its previous point before the new one
    // is drawn; without this move its line would start at the point of the curve handled just
    // before.
    doxyp(d.prev_x[n], d.prev_y[n], none, q, d.move_letters);
    q = 1;
    doxyp(xn, yn, none, q, d.curve_letters[n]);
    d.prev_x[n] = xn;
    d.prev_y[n] = yn;
  }
  std::string none;
  i64 q = 1;
  // Brings the pen back to the main curve, whose next point is drawn without a move of its own in
  // front. The first-row flag falls only after the loop, since every further curve has to see it.
  doxyp(x, y, none, q, d.move_letters);
  d.first_point = false;
}

void clip_point(VeridadeDrawing& d, const std::string& up) {
  i64 pos = 1;
  read_columns(d, up, pos);
  // The buffer holds 1450 points; further points are dropped.
  if (d.clip_points >= kVeridadePoints) return;
  d.clip_points += 1;
  zarras.x[d.clip_points] = value_of(d.x_expr[1], d);
  zarras.y[d.clip_points] = value_of(d.y_expr[1], d);
}

void plain_point(std::string& raw, const std::string& up) {
  i64 pos = 1;
  double x = 0, y = 0;
  getrel(up, pos, x);
  // A quote mark in place of X gives kKeep, and an ampersand does the same for Y below. Other text
  // in either place makes the line draw nothing.
  if (error_pending()) {
    reserr();
    while (pos <= static_cast<i64>(up.size()) && up[pos - 1] == ' ') ++pos;
    if (pos > static_cast<i64>(up.size()) || up[pos - 1] != '"') return;
    x = kKeep;
    ++pos;
  }
  getrel(up, pos, y);
  if (error_pending()) {
    reserr();
    while (pos <= static_cast<i64>(up.size()) && up[pos - 1] == ' ') ++pos;
    if (pos > static_cast<i64>(up.size()) || up[pos - 1] != '&') return;
    y = kKeep;
    ++pos;
  }
  doxyp(x, y, raw, pos, "WMA");
}

// ---------------------------------------------------------------------
// FUNCTION and PCFUNCTION.

void function_line(VeridadeDrawing& d, std::string& raw, const std::string& up, i64 pos,
                   bool continued) {
  // The expression item, up to and including its ";".
  i64 p = pos;
  while (p <= static_cast<i64>(up.size()) && up[p - 1] == ' ') ++p;
  const std::size_t semicolon = up.find(';', static_cast<std::size_t>(p - 1));
  const std::size_t end = semicolon == std::string::npos ? up.size() : semicolon + 1;
  const std::string item = up.substr(static_cast<std::size_t>(p - 1), end - static_cast<std::size_t>(p - 1));
  if (item.rfind("Y=", 0) != 0 && item.rfind("X=", 0) != 0) return;
  const bool y_of_x = item[0] == 'Y';
  p3zfns(item);

  double x_scale = 1.0, y_scale = 1.0;
  for (const char* key : {"XSCALE=", "YSCALE="}) {
    const std::size_t k = up.find(key);
    if (k == std::string::npos) continue;
    // The key has 7 characters and k counts from 0, so k + 8 is the 1-based position just behind
    // the "=".
    i64 q = static_cast<i64>(k) + 8;
    double f = 1.0;
    getrel(up, q, f);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      reserr();
      f = 1.0;
    }
    (key[0] == 'X' ? x_scale : y_scale) = f;
  }

  std::array<std::string, 2> names = {"X", "Y"};
  std::array<i64, 2> addresses{};
  i64 root = 0, used = 0, q = 1;
  const std::string expression = item.substr(2);
  putfun(expression, q, 2, names, addresses, root, used, expressions());
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    reserr();
    // The parse position is held within the expression, so the message can quote the text from the
    // point where parsing stopped.
    const std::size_t at = static_cast<std::size_t>(std::max<i64>(1, std::min<i64>(q, static_cast<i64>(expression.size())))) - 1;
    unit_write_line(
        error_unit(),
        " IN LINE: " + std::string(trimmed_right(std::string_view(expression).substr(at))));
    if (root != 0) delfun(root, expressions());
    return;
  }

  i64 r = static_cast<i64>(end) + 1;
  double a = 0, b = 0;
  getrel(up, r, a);
  // With no numbers at all the range is the whole axis of the free variable. A first number
  // without a second one drops the function.
  if (error_pending()) {
    reserr();
    a = y_of_x ? d.x_min : d.y_min;
    b = y_of_x ? d.x_max : d.y_max;
  } else {
    getrel(up, r, b);
    if (error_pending()) {
      reserr();
      if (root != 0) delfun(root, expressions());
      return;
    }
  }
  i64 n = 9;
  const i64 before_n = r;
  getint(up, r, n);
  if (error_pending()) {
    reserr();
    n = 9;
    r = before_n;
  }
  // The count gives the points between the ends, and its sign does not matter: from 0 to 10 with 9
  // the step is 10 / 10 = 1, which makes 11 points. When the count is absent, 9 is used and r goes
  // back, so that the letters can be read from there.
  const double step = (b - a) / static_cast<double>(1 + std::llabs(n));
  if (std::fabs(step) < 1.0e-14) {
    st1err(100, "PLTEXP", "MIN = MAX in FUNCTION statement");
    unit_write_line(error_unit(), std::string(trimmed_right(raw)));
    if (root != 0) delfun(root, expressions());
    return;
  }
  // The letters of the first point: the word after the numbers.
  std::string first_letters;
  {
    // A copy of the position is used, because the later points read their options from r. A word
    // with "=" is an option such as XSCALE= and not letters, so the default applies. The first D
    // turns into M, which makes the default "WADS" into "WAMS".
    i64 w = r;
    first_letters = to_upper(next_item(up, w));
    if (first_letters.empty() || first_letters.find('=') != std::string::npos) first_letters = "WADS";
    const std::size_t dpos = first_letters.find('D');
    if (dpos != std::string::npos) first_letters[dpos] = 'M';
  }
  // Adding the step again and again gathers rounding errors; without this margin a sum slightly
  // past b would lose the end point.
  const double tolerance = std::fabs(step) * 1.0e-9;
  double v = a;
  bool first = true;
  for (i64 count = 0; count < 10000000; ++count) {
    if (!first && (step > 0 ? v > b + tolerance : v < b - tolerance)) break;
    // The free variable is divided by its scale before the evaluation and the result is multiplied
    // by the other scale. For Y=X*2 with XSCALE=100 and YSCALE=10, v = 50 is evaluated at 0.5,
    // gives 1 and is drawn at (50, 10).
    const double values[2] = {y_of_x ? v / x_scale : 0.0, y_of_x ? 0.0 : v / y_scale};
    const double f = evalf(root, std::span<const double>(values, 2), expressions());
    const double x = y_of_x ? v : f * x_scale;
    const double y = y_of_x ? f * y_scale : v;
    // A PCFUNCTION curve has no special first point: it takes the same letters as the rest and so
    // carries on from the pen.
    if (first && !continued) {
      std::string none;
      i64 z = 1;
      doxyp(x, y, none, z, first_letters);
    } else {
      i64 z = r;
      doxyp(x, y, raw, z, "WAD");
    }
    first = false;
    v += step;
  }
  reserr();
  delfun(root, expressions());
  p3zfne();
}

// ---------------------------------------------------------------------
// The keywords of the drawing pass.

void run_keyword(VeridadeDrawing& d, i64 k, std::string& raw, std::string& up, i64 last) {
  using namespace exp_keyword;
  i64 pos = last;
  switch (k) {
    case kFont: {
      i64 n = 0;
      getint(up, pos, n);
      if (!error_pending()) select_font(n);
      break;
    }
    case kCharsize: {
      double h = 0;
      getrel(up, pos, h);
      if (error_pending()) break;
      gssetc(postps.text_mode != 0 ? -h : h, 0.0);
      exsize.char_height = h;
      recompute_offset();
      break;
    }
    case kGlobalsize: {
      double g = 0;
      getrel(up, pos, g);
      if (error_pending()) break;
      gsetdp(0.0, g, g, 0.0, 0.0);
      exsize.global_size = g;
      break;
    }
    case kLfsize: {
      double s = 0;
      getrel(up, pos, s);
      if (!error_pending()) exsize.line_spacing = s;
      break;
    }
    case kLfchar: {
      // Read from the raw line, because upper-casing would change a letter chosen as the line-feed
      // character.
      const std::string w = next_item(raw, pos);
      if (!w.empty()) exlf.lf = w[0];
      break;
    }
    case kLinetype: {
      i64 n = 0;
      getint(up, pos, n);
      if (error_pending()) break;
      linetp.line_type = n;
      const std::size_t bracket = up.find('[');
      if (bracket != std::string::npos) {
        i64 q = static_cast<i64>(bracket) + 2;
        double dash[4] = {0, 0, 0, 0};
        bool all = true;
        for (double& v : dash) {
          getrel(up, q, v);
          if (error_pending()) {
            all = false;
            break;
          }
        }
        // The dash pattern is defined only when all four lengths were read, and before gsltyp
        // selects the type. The error of a short list is cleared either way.
        if (all) gsdlns(n, dash[0], dash[1], dash[2], dash[3]);
        reserr();
      }
      gsltyp(n);
      exint.line_type = n;
      break;
    }
    case kBlock:
      block_line(d, up, pos);
      break;
    case kBlockend:
    case kBlockEnd:
    case kEndBlock:
      flush_pending_curves();
      // Only pair 1 is freed here; the expressions of further curves wait for the next BLOCK line.
      d.block = false;
      forget(d.x_expr[1]);
      forget(d.y_expr[1]);
      p3zben();
      break;
    case kDrawline: {
      double v[20];
      int n = 0;
      while (n < 20) {
        getrel(up, pos, v[n]);
        if (error_pending()) break;
        ++n;
      }
      reserr();
      // At most 10 pairs are taken and an odd number at the end is ignored: 5 numbers give 2
      // points. The first pair moves the pen, the others draw.
      const int pairs = n / 2;
      for (int j = 0; j < pairs; ++j) {
        double px = 0, py = 0;
        dscle(v[2 * j], v[2 * j + 1], px, py);
        if (j == 0)
          p3zmov(px, py, 1, v[0], v[1]);
        else
          p3zdrw(px, py, 1, v[2 * j], v[2 * j + 1]);
      }
      break;
    }
    case kText: {
      std::string text = up.substr(std::min<std::size_t>(up.size(), static_cast<std::size_t>(last - 1)));
      text.push_back('\0');
      dpstr(text);
      break;
    }
    case kClip: {
      const std::string w = next_item(up, pos);
      if (w.rfind("ON", 0) == 0) zsqclp(false);
      else if (w.rfind("OF", 0) == 0) zsqclp(true);
      break;
    }
    case kSymbolsize: {
      double s = 0;
      getrel(up, pos, s);
      if (!error_pending()) exsize.symbol_size = s;
      break;
    }
    case kAttribute: {
      const std::string w = next_item(up, pos);
      bool exact = false;
      if (!w.empty() && labbr(w, "BOTTOM", exact)) exsize.placement = 0;
      else if (!w.empty() && labbr(w, "CENTER", exact)) exsize.placement = 1;
      else if (!w.empty() && labbr(w, "TOP", exact)) exsize.placement = 2;
      recompute_offset();
      break;
    }
    case kFunction:
    case kPcfunction:
      function_line(d, raw, up, pos, k == kPcfunction);
      break;
    case kString: {
      // The count rises before the limit is tested, so lines beyond the 50th are counted but not
      // stored. Names are cut to 8 characters and texts to 64.
      strngi.count += 1;
      if (strngi.count > kNamedStrings) break;
      std::string name = next_item(raw, pos);
      if (name.empty()) name.push_back('*');
      if (name.size() > kStringNameChars) name.resize(kStringNameChars);
      // Drops just the one blank that separates name and text; further blanks belong to the text.
      if (pos <= static_cast<i64>(raw.size()) && raw[pos - 1] == ' ') ++pos;
      std::string text = pos <= static_cast<i64>(raw.size()) ? raw.substr(static_cast<std::size_t>(pos - 1)) : "";
      text = std::string(trimmed_right(text));
      if (text.size() > kStringTextChars) text.resize(kStringTextChars);
      strngs.names[strngi.count - 1] = name;
      strngs.texts[strngi.count - 1] = text;
      break;
    }
    case kInclude:
      pltinc(raw, pos, d);
      break;
    case kColor: {
      i64 colour = 0;
      const i64 before = pos;
      getint(up, pos, colour);
      // A word that is not a number is looked up as a colour name from the same position. If the
      // library refuses the resulting index, colour 1 is set and recorded.
      if (error_pending()) {
        reserr();
        pos = before;
        const std::string name = next_item(up, pos);
        i64 index = -1;
        if (!name.empty()) zqcolr(name, index);
        colour = index < -1 ? -1 : index;
      }
      i64 status = 0;
      gscolr(colour, status);
      if (status != 0) {
        reserr();
        colour = 1;
        gscolr(1, status);
      }
      exint.colour = colour;
      break;
    }
    case kPaint:
      if (postps.text_mode != 0) pspain(raw, pos);
      break;
    case kClipdefine:
      clipdefine_line(d, up, pos);
      break;
    case kClipend:
      clipend_line(d);
      break;
    case kArrow:
      arrow(up, pos);
      break;
    case kSystem:
      refuse_command_line(raw);
      break;
    case kRgbcolor: {
      i64 rgb[3] = {128, 128, 128};
      for (i64& c : rgb) {
        getint(up, pos, c);
        // An unreadable component becomes 128 and its word is skipped, so the next one is read
        // from its own place.
        if (error_pending()) {
          reserr();
          c = 128;
          next_item(up, pos);
        }
      }
      i64 selection = 0, status = 0;
      gssrgb(rgb[0], rgb[1], rgb[2], selection, status);
      break;
    }
    default:  // PUSH, POP, SEGMENT, SEGMENTEND, TOP_LAYER_ITEM
      break;
  }
}

}  // namespace

// One object serves all files for the life of the program, which is why reset_drawing_file has to
// run before each of them.
VeridadeDrawing& veridade_drawing() {
  static VeridadeDrawing d;
  return d;
}

void flush_pending_curves() {
  // A spline index of 1 means none pending, so a curve or an area is drawn from 2 on. Both
  // counters are reset even when nothing was drawn, which discards a single fill point.
  if (linetp.last_spline_point >= 2) zbspln();
  if (linetp.pending_fill_points >= 2) zbsfil();
  linetp.last_spline_point = 1;
  linetp.pending_fill_points = 0;
}

void reset_drawing_file(VeridadeDrawing& d) {
  d.block = false;
  d.clip_collecting = false;
  d.clip_points = 0;
  // The roots are zeroed without delfun, because winit below sets up the whole workspace anew.
  // Freeing them after that would work on expressions that are gone.
  d.x_expr = {};
  d.y_expr = {};
  d.further_x = d.further_y = false;
  // A negative column makes read_columns read nothing until a BLOCK or CLIPDEFINE line sets a real
  // one.
  d.goc_column = -3;
  d.letters.clear();
  d.columns = {};
  d.add_move = false;
  strngi.count = 0;
  strngs.special[0] = '^';
  strngs.special[1] = '~';
  winit(kExpressionWords, kExpressionHeader, expressions());
}

void end_open_block(VeridadeDrawing& d) {
  // Does the work of a BLOCKEND line for a block that is still open; with none open it changes
  // nothing.
  if (!d.block) return;
  flush_pending_curves();
  d.block = false;
  forget(d.x_expr[1]);
  forget(d.y_expr[1]);
  p3zben();
}

void refuse_command_line(std::string_view line) {
  unit_write_line(output_unit(), " OPERATING-SYSTEM COMMAND IN EXPERIMENTAL DATA FILE NOT RUN: " +
                                     std::string(trim_blanks(trimmed_right(line))));
}

void interpret_drawing_line(VeridadeDrawing& d, std::string line) {
  if (line.size() > kExpLineChars) line.resize(kExpLineChars);
  pltcfc(line, d.post);
  for (char& c : line)
    if (c == '\t') c = ' ';
  const std::string_view body = trim_blanks(line);
  // From here on body must not be used: the line is reassigned below, and the view would point to
  // old text.
  if (body.empty() || body[0] == '$') return;
  if (d.add_move) {
    line = std::string(trimmed_right(line)) + " M";
    d.add_move = false;
  }
  // Both copies are needed, and positions found in one are used in the other: numbers are read
  // from up, while doxyp gets raw with the same pos.
  std::string raw = line;
  std::string up = to_upper(line);
  const char first = trim_blanks(up)[0];
  if (first == '@') {
    // Plot data files are data: a command line in them is never run.
    const std::size_t at = up.find('@');
    const char next = at + 1 < up.size() ? up[at + 1] : ' ';
    if (next != '@' && next != '#') refuse_command_line(raw);
    return;
  }
  i64 k = 0, last = 1;
  // A leading minus sign starts a number, so such a line is not compared with the keywords and
  // counts as a point line.
  if (first != '-') {
    k = ncomp2(up, exp_keyword::table().data(), exp_keyword::kDrawingCount, last);
    if (k < 1 || k > exp_keyword::kDrawingCount) k = 0;
  }
  // Handled before the selection test, as otherwise a data set that is not selected could never be
  // left again.
  if (k == exp_keyword::kDataset) {
    if (d.including) {
      // Inside an included file DATASET does not change the selection. If only one data set was
      // wanted from that unit, the line ends it: the unit is closed and reading goes back one
      // level, until kDrawUnit is reached.
      if (d.one_dataset[static_cast<std::size_t>(d.unit)]) {
        d.one_dataset[static_cast<std::size_t>(d.unit)] = false;
        unit_close(d.unit);
        d.unit -= 1;
        if (d.unit == kDrawUnit) d.including = false;
      }
      return;
    }
    i64 n = 0, pos = last;
    getint(up, pos, n);
    if (error_pending()) {
      reserr();
      d.selected = false;
      return;
    }
    d.selected = false;
    // The list ends at its first 0. With 3, 7, 0 the line DATASET 7 selects, and the lines up to
    // the next DATASET are drawn.
    for (i64 v : d.datasets) {
      if (v == 0) break;
      if (v == n) d.selected = true;
    }
    return;
  }
  if (!d.selected && !d.all_selected) return;
  if (k > 0) {
    run_keyword(d, k, raw, up, last);
    return;
  }
  // Collecting comes first, so between CLIPDEFINE and CLIPEND point lines go to the polygon even
  // while a block is open.
  if (d.clip_collecting)
    clip_point(d, up);
  else if (d.block)
    block_point(d, raw, up);
  else
    plain_point(raw, up);
}

}  // namespace vn
