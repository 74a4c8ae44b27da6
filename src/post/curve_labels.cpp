/*
 * Puts numbers on the curves of a plot and lists the numbered texts, by drawing them or by writing
 * plot lines to a file. pstlbc drives the rest: it builds the label with phase_label or
 * column_label, takes the number from the caller's counter or from the label list, picks a point
 * on the curve and then writes or draws. The label list and pstlab outlive a call, so the calls
 * for one plot depend on each other and on their order. A drawn text is tied to its list record,
 * whose drawn word keeps it from appearing twice.
 */
#include "post/curve_labels.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "plot/plot.hpp"
#include "post/axis_values.hpp"
#include "post/curve_extraction.hpp"
#include "post/outside_services.hpp"
#include "post/post_records.hpp"
#include "post/triangle_clip.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/console/calculation_kind.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr std::array<i64, 12> kLabelColours = {1, 2, 3, 4, 7, 9, 20, 8, 19, 6, 15, 14};
constexpr std::size_t kDrawnTextChars = 75;

// The label-list records, chained through lrec::kNext.
using LabelRecord = LinkedThrough<lrec::kNext>;

// append_label and release_label_list must both size a record with this formula, or the release
// would hand back a different number of words than was taken. A text of 10 characters gives 7
// words: 4 of header and 3 for the text.
i64 record_words(i64 length) { return length / 4 + 5; }

// Both row and j count from 1. With 3 rows, row 2 of point 4 is element 3 * 3 + 2 - 1 = 10.
double value_at(const double* m, i64 rows, i64 row, i64 j) { return m[(j - 1) * rows + row - 1]; }

std::string right_trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}
// At least one character (a blank for an empty text).
std::string at_least_one(std::string_view text) {
  std::string t = right_trimmed(text);
  return t.empty() ? std::string(" ") : t;
}

// Visibility of a plot point: the triangle of a clipped triangular
// diagram, else the clip window.
bool visible(double px, double py, Ws post) {
  const i64 p = post[psth::kPlotRecord];
  if (p > 0 && post[p + plw::kDiagramType] == 3 && post[p + plw::kThirdAxisClip] == 1)
    return jtrvis(px, py) == 0;
  double dx = 0.0, dy = 0.0;
  gsrst(px, py, dx, dy);
  return gsivis(dx, dy) == 0;
}

void release_label_list(Ws post) {
  const i64 size = post[psth::kSize];
  // By hand: a record's link is read only once it is known to lie inside the workspace.
  for (i64 r = post[psth::kLabelChain], guard = 0; r > 0 && r + lrec::kLength < size && guard < size;
       ++guard) {
    // The link is read before wrels, because the record no longer belongs to the list once its
    // words are given back. An error from the release is cleared so that the remaining records are
    // still released.
    const i64 next = post[r + lrec::kNext];
    wrels(r, record_words(std::max<i64>(post[r + lrec::kLength], 0)), post);
    reserr();
    r = next;
  }
  post[psth::kLabelChain] = 0;
  pstlab.given = 0;
}

// The record whose text equals the key (trailing blanks ignored), 0 when
// none.
i64 find_label(Ws post, std::string_view key) {
  const std::string wanted = right_trimmed(key);
  const i64 size = post[psth::kSize];
  for (const i64 r : chain_at_most<LabelRecord>(post, post[psth::kLabelChain], size)) {
    // A link too close to the end of the workspace stops the search, and the key then counts as
    // not found.
    if (r + lrec::kText >= size) break;
    const i64 length = std::clamp<i64>(post[r + lrec::kLength], 0, 8 * (size - r));
    if (right_trimmed(loadc(length, post.at(r + lrec::kText))) == wanted) return r;
  }
  return 0;
}

// Appends a record for the key with the next label number; 0 when the
// workspace has no room (the error is cleared).
i64 append_label(Ws post, std::string_view key) {
  const i64 length = static_cast<i64>(key.size());
  i64 at = 0;
  wtake(at, record_words(length), post);
  // A failed take is not fatal: pstlbc goes on with number 0 and shows the text without a record.
  if (error_pending() || at <= 0) {
    reserr();
    return 0;
  }
  post[at + lrec::kNext] = 0;
  post[at + lrec::kDrawn] = 0;
  post[at + lrec::kNumber] = pstlab.given + 1;
  post[at + lrec::kLength] = length;
  storc(length, post.at(at + lrec::kText), key);
  // `last` is the position of a link word, not of a record. Starting at the header word lets an
  // empty list and a filled one be extended by the same assignment.
  i64 last = psth::kLabelChain;
  for (i64 guard = 0; post[last] > 0 && guard < post[psth::kSize]; ++guard) last = post[last] + lrec::kNext;
  post[last] = at;
  pstlab.given = post[at + lrec::kNumber];
  pstlab.last = pstlab.given;
  return at;
}

// The phase argument of a variable such as W(FCC_A1,CR): the text between
// "(" and the first "," before the first ")", when it has two characters
// or more; empty otherwise.
std::string phase_argument(std::string_view text) {
  // W(FCC_A1,CR) gives FCC_A1. X(CR) has no comma and W(A,B) has a one-character argument, so both
  // give an empty text and the caller keeps its own label.
  const std::size_t open = text.find('('), comma = text.find(','), close = text.find(')');
  if (open == std::string_view::npos || comma == std::string_view::npos || close == std::string_view::npos)
    return {};
  if (!(open < comma && comma < close)) return {};
  const std::string_view inside = text.substr(open + 1, comma - open - 1);
  return inside.size() >= 2 ? std::string(inside) : std::string();
}

// The first word of a label (leading blanks kept before it).
std::string first_word(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string(text);
  const std::size_t end = text.find(' ', start);
  return std::string(text.substr(0, end == std::string_view::npos ? text.size() : end));
}

// The error is cleared here, so a name without a label shows up only as an empty result, on which
// column_label keeps the name it had.
std::string scheil_label(std::string_view name, Ws rova3, Ws rez) {
  std::string label(256, ' ');
  scheil_get_label(trim_blanks(name), label, rova3, rez);
  reserr();
  return right_trimmed(label);
}

// The label text of options A, B and E: the phases of the block text,
// for A followed by the block tag.
std::string phase_label(const CurveLabelCall& c, Ws post) {
  std::string text = post_record_text(post, c.block_text);
  std::string tag;
  // The tag is read before the text is stripped. "$ BLOCK #" has 9 characters, so position 10,
  // counted from 1, is the first one after it. Numbers 3 and 1 give the tag "(3 ,1 )"; when either
  // cannot be read the label simply goes without a tag.
  if (c.option == 1 && text.rfind("$ BLOCK #", 0) == 0) {
    i64 pos = 10, block = 0, line = 0;
    getint(text, pos, block);
    if (!error_pending()) getint(text, pos, line);
    if (error_pending()) {
      reserr();
    } else {
      tag = concat({"(", std::to_string(block), " ,", std::to_string(line), " )"});
    }
  }
  lremcc(text, static_cast<i64>(text.size()));
  // Only what follows the first colon is the phase list; a block text without a colon gives an
  // empty label.
  const std::size_t colon = text.find(':');
  std::string label = colon == std::string::npos ? std::string() : text.substr(colon + 1);
  pstrms(label);
  if (!tag.empty()) label = concat({right_trimmed(label), " ", tag});
  return label;
}

// The label text of options C, D and F: the X and Y column names, or the
// phase argument of one of them.
std::string column_label(const CurveLabelCall& c, Ws post, Ws rova3, Ws rez, bool scheil, i64 iso) {
  std::string names[2] = {right_trimmed(c.x_name), right_trimmed(c.y_name)};
  const i64 kinds[2] = {c.x_kind, c.y_kind};
  const i64 records[2] = {c.x_column_text, c.y_column_text};
  const i64 rows[2] = {c.x_row, c.y_row};
  for (int k = 0; k < 2; ++k) {
    if (scheil && !trim_blanks(names[k]).empty()) {
      const std::string label = scheil_label(names[k], rova3, rez);
      if (!label.empty()) names[k] = label;
    }
    if (records[k] <= 0) continue;
    const std::string text = post_record_text(post, records[k]);
    // Only a table column takes its name from the column text. Other kinds keep the name passed
    // in, or its Scheil label.
    if (kinds[k] != avk::kTableColumn) continue;
    std::string description;
    psttsr(rows[k], text, description);
    names[k] = right_trimmed(description);
    if (scheil) {
      const std::string word(trim_blanks(first_word(description)));
      const std::string label = word.empty() ? std::string() : scheil_label(word, rova3, rez);
      if (!label.empty()) names[k] = concat({label, ","});
    }
  }
  std::string label = concat({at_least_one(names[0]), ",", at_least_one(names[1])});
  // One phase argument replaces the whole pair, X being tried before Y: the names T and
  // W(FCC_A1,CR) give the label FCC_A1 instead of "T,W(FCC_A1,CR)".
  if (iso == 0 && !scheil) {
    std::string phase = phase_argument(names[0]);
    if (phase.empty()) phase = phase_argument(names[1]);
    if (!phase.empty()) label = phase;
  }
  label = right_trimmed(label);
  if (!label.empty() && label.back() == ',') label.back() = ' ';
  return label;
}

// Cycles through the first m colours, m being one less than the sixth gsdrvr value, capped at 12.
// For a value of 8, m is 7, so numbers 1 to 7 take entries 1 to 7 and number 8 starts again at 1.
// With m below 1 the first colour is used throughout. As m is at most 11, the twelfth entry is not
// reached.
i64 label_colour(i64 number, const std::array<i64, 12>& colours) {
  double ch[8] = {}, spare[8] = {};
  gsdrvr(7, ch, spare);
  const i64 m = std::min<i64>(12, static_cast<i64>(ch[5])) - 1;
  i64 c = 1;
  if (m >= 1) {
    c = number % m;
    if (c == 0) c = m;
  }
  return colours[static_cast<std::size_t>(std::clamp<i64>(c, 1, 12) - 1)];
}

// One coordinate of the test point beside the label point: a hundredth of
// the data range towards the lower limit, or upwards when that leaves it.
double beside(double v, double lo_limit, double hi_limit) {
  // With limits 0 and 100 the step is 1: a value of 50 gives 49, while 0.5 would give -0.5 and so
  // gives 1.5 instead. A value beyond a limit is brought back to the range, 150 giving 100.
  const double d = (hi_limit - lo_limit) / 100.0;
  double lo = std::min(hi_limit, v - d);
  double hi = std::max(lo_limit, v + d);
  if (hi > hi_limit) hi = lo;
  if (lo < lo_limit) lo = hi;
  return std::min(lo, hi);
}

// The largest value of an axis from the plotting library's scaling.
double axis_maximum(double stored, bool logarithmic, bool inverse) {
  // A logarithmic axis stores the exponent, so 3 gives 1000; the cap at 36 bounds the power. A
  // reciprocal axis stores 1/value, and a stored 0 is passed through to avoid a division by zero.
  if (logarithmic) return stored >= 36.0 ? 1e36 : std::pow(10.0, stored);
  if (inverse) return stored != 0.0 ? 1.0 / stored : stored;
  return stored;
}

}  // namespace

void pstrms(std::string& text) {
  // This goes first so that an E or F0 marker standing next to one of these marks is also found
  // between blanks.
  std::replace(text.begin(), text.end(), '@', ' ');
  std::replace(text.begin(), text.end(), '$', ' ');
  // Three blanks replace three characters, so the search can resume at the same place and finds a
  // second marker that shares the blank.
  for (std::size_t at = text.find(" E "); at != std::string::npos; at = text.find(" E ", at))
    text.replace(at, 3, "   ");
  // " LIQUID F0 BCC_A2" becomes " LIQUID   *BCC_A2" and then "*BCC_A2 LIQUID" once the blanks are
  // collapsed. No blank is inserted after the moved word; the one that leads the list separates
  // them.
  if (const std::size_t at = text.find(" F0 "); at != std::string::npos) {
    text.replace(at, 4, "   *");
    const std::size_t star = at + 3;
    std::size_t end = text.find(' ', star);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(star, end - star);
    text = concat({word, text.substr(0, star), text.substr(end)});
  }
  i64 length = static_cast<i64>(text.size());
  cpsstr(text, length);
  text.resize(static_cast<std::size_t>(std::max<i64>(length, 0)));
}

// For column 2 of "col-1=T@col-2=W(CR)@" the item starts at 8, its "=" is at 13 and the next "@"
// at 19, which gives " W(CR)". The "=" is overwritten by a blank, so a description found here
// starts with a blank.
void psttsr(i64 column, std::string_view column_text, std::string& result) {
  const std::string number = std::to_string(column);
  result = concat({"col-", number});
  const std::string_view text = column_text.substr(0, right_trimmed(column_text).size());
  const std::size_t e = text.find(result);
  if (e == std::string_view::npos) return;
  const std::size_t f = e + 4 + number.size();  // the "=" after the number (0-based)
  std::size_t end = text.find('@', f);
  if (end == std::string_view::npos) end = text.size();
  if (end <= f || f >= text.size()) return;
  result = std::string(text.substr(f, end - f));
  result[0] = ' ';
}

void pstfgp(i64& point, const double* x, const double* y, i64 x_rows, i64 y_rows, i64 x_row,
            i64 y_row, i64 n, Ws post) {
  point = 0;
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  if (xa <= 0 || ya <= 0) return;
  const double x_lo = loadr(xa + paw::kMin, post), x_hi = loadr(xa + paw::kMax, post);
  const double y_lo = loadr(ya + paw::kMin, post), y_hi = loadr(ya + paw::kMax, post);
  i64 first = 0, last = 0;
  for (i64 i = 1; i <= n; ++i) {
    const double xv = value_at(x, x_rows, x_row, i), yv = value_at(y, y_rows, y_row, i);
    if (xv < x_lo || xv > x_hi || yv < y_lo || yv > y_hi) continue;
    double px = 0.0, py = 0.0;
    dscle(xv, yv, px, py);
    if (!visible(px, py, post)) continue;
    if (first == 0) first = i;
    last = i;
  }
  // The middle is taken between the first and last visible points, whatever lies between them.
  // Visible points 4, 5 and 9 give point 6, which may itself be hidden; pstlbc therefore tests the
  // result again.
  if (first > 0) point = (first + last) / 2;
}

void pstlbc(const CurveLabelCall& c, i64& text_counter, Ws post, Ws rova3, Ws rez) {
  const i64 n = c.n;
  if (n < 2 || c.x == nullptr || c.y == nullptr) return;
  if (value_at(c.x, c.x_rows, c.x_row, 1) == kMissingReal ||
      value_at(c.y, c.y_rows, c.y_row, 1) == kMissingReal)
    return;
  const bool scheil = testb(rova3_option::kScheilResult, rova3.at(r3h::kOptions));
  const i64 iso = ip3iso(rova3);
  const i64 p = post[psth::kPlotRecord];

  // The colour list, rebuilt on every call.
  std::array<i64, 12> colours = kLabelColours;
  // Moves the second colour to the end: 1, 2, 3, 4 ... becomes 1, 3, 4 ... 2, and a second turn
  // gives 1, 4 ... 2, 3. Working on a copy keeps the turns from adding up over calls.
  const auto rotate_second = [&colours] { std::rotate(colours.begin() + 1, colours.begin() + 2, colours.end()); };
  if (c.option >= 3 && iso == 0 && !scheil) {
    rotate_second();
    if (p > 0) qptie.interval = post[p + plw::kTielineInterval];
    if (qptie.interval >= 1) rotate_second();
  }

  if (c.label_counter < 2) release_label_list(post);

  std::string label = c.option == 1 || c.option == 2 || c.option == 5
                          ? phase_label(c, post)
                          : column_label(c, post, rova3, rez, scheil, iso);

  // The number: the label counter, or one per distinct key.
  const bool listed = !(c.option == 1 || c.option == 3);
  i64 number = c.label_counter;
  bool new_text = true;
  if (listed) {
    const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
    const i64 xcode = xa > 0 ? post[xa + paw::kVariableCode] : 0;
    const i64 ycode = ya > 0 ? post[ya + paw::kVariableCode] : 0;
    // The label is cut before the lookup, so curves whose labels differ only after the first word
    // share one number and one text.
    if (iso > 0 || (ip3exdax(xcode, ycode) == 0 && qispax.count > 1)) label = first_word(label);
    const i64 found = find_label(post, label);
    if (found > 0) {
      number = post[found + lrec::kNumber];
      new_text = false;
    } else {
      const i64 added = append_label(post, right_trimmed(label));
      number = added > 0 ? post[added + lrec::kNumber] : 0;
    }
  }
  const bool coloured = c.option == 5 || c.option == 6;

  // Shifting the middle by the number spreads the marks of neighbouring curves. With 20 points,
  // number 1 marks point 11 and number 3 point 13; number 10 wraps to 0 and is raised to 1.
  i64 j = (n / 2 + number) % n;
  if (j <= 1) j = 1;
  double x = value_at(c.x, c.x_rows, c.x_row, j), y = value_at(c.y, c.y_rows, c.y_row, j);
  const double s = c.char_size;

  if (c.mode == 2) {
    if (coloured) unit_write_line(c.unit, list_directed({"COLOR", label_colour(number, colours)}));
    unit_write_line(c.unit, "CLIP ON");
    const int digits = number < 10 ? 1 : number < 100 ? 2 : 3;
    unit_write_line(c.unit, concat({" ", fmt_e(x, 10, 3, 1), " ", fmt_e(y, 10, 3, 1), " MWA'",
                                    fmt_i(number, digits)}));
    if (new_text) {
      const double xt = c.x_length + c.origin_x + 2.0 * s;
      // Each text stands 1.25 character heights below the one before, the first (counter 0) 2
      // heights above the axis end. The counter is raised after use here, but before use when
      // drawing.
      const double yt = c.y_length + c.origin_y + (2.0 - 1.25 * static_cast<double>(text_counter)) * s;
      // The text lies to the right of the axis, so clipping is off just for this line.
      unit_write_line(c.unit, "CLIP OFF");
      unit_write_line(c.unit, concat({" ", fmt_e(xt, 10, 3, 1), " ", fmt_e(yt, 10, 3, 1), " MVA'",
                                      fmt_i(number, 3), ":", at_least_one(label)}));
      unit_write_line(c.unit, "CLIP ON");
      ++text_counter;
    }
    return;
  }

  // Draw mode: a point beside the label point must be visible.
  const i64 xa = post[psth::kXAxis];
  double tx = 0.0;
  if (xa > 0 && post[xa + paw::kType] == 1) {
    // On a logarithmic axis the step is a hundredth of the decades: for 1 to 10000 it is 0.04, so
    // 100 is tested at about 91.2. The floor of 1e-36 keeps zero and negative values out of the
    // logarithm.
    const auto decade = [](double v) { return std::log10(std::max(v, 1e-36)); };
    tx = std::pow(10.0, beside(decade(x), decade(c.x_min), decade(c.x_max)));
  } else {
    tx = beside(x, c.x_min, c.x_max);
  }
  const double ty = beside(y, c.y_min, c.y_max);
  double px = 0.0, py = 0.0;
  dscle(tx, ty, px, py);
  if (!visible(px, py, post)) {
    i64 point = 0;
    pstfgp(point, c.x, c.y, c.x_rows, c.y_rows, c.x_row, c.y_row, n, post);
    // Nothing is drawn for a hidden curve, but a record appended above stays with its drawn word
    // at 0, so the text appears with the next visible curve of the same label.
    if (point == 0) return;
    x = value_at(c.x, c.x_rows, c.x_row, point);
    y = value_at(c.y, c.y_rows, c.y_row, point);
    dscle(x, y, px, py);
    if (!visible(px, py, post)) return;
  } else {
    dscle(x, y, px, py);
  }
  i64 record = 0;
  if (listed) {
    record = find_label(post, label);
    if (record > 0) number = post[record + lrec::kNumber];
  }
  const double mx = px + 0.05, my = py + 0.05;
  gsmove(mx, my);
  i64 status = 0;
  if (coloured) gscolr(label_colour(number, colours), status);
  if (c.axes == 1 && n == 2) symbol(6, 0.2);

  // The number, inside the axis frame enlarged by 5 % on every side.
  std::string digits(12, ' ');
  numstr(number, digits);
  gssetc(0.75 * s, 0.0);
  zsqclp(false);
  const double left = pltsiz.left, bottom = pltsiz.bottom, width = pltsiz.width,
               height = pltsiz.height;
  // A plot with left edge 2 and width 10 gives a window from 1.5 to 12.5, leaving room for a
  // number just outside the frame.
  const double wx0 = left - 0.05 * width, wx1 = left + 1.05 * width;
  const double wy0 = bottom - 0.05 * height, wy1 = bottom + 1.05 * height;
  double saved[4] = {};
  gssclp(wx0, wx1, wy0, wy1, saved);
  const bool inside = mx >= wx0 && mx <= wx1 && my >= wy0 && my <= wy1;
  if (inside) gspstr(nul_ended(digits));
  zsqclp(false);
  if (!inside) return;

  if (listed && record > 0) {
    // The drawn word decides here, not whether the record was new in this call, since an earlier
    // curve may have made the record without showing its text.
    if (post[record + lrec::kDrawn] == 1) return;
    post[record + lrec::kDrawn] = 1;
    new_text = true;
  } else if (listed) {
    new_text = true;  // no record: the text is shown for every such curve
  }
  if (!new_text) return;
  ++text_counter;
  // The scaling holds the maximum in its stored form; axis_maximum turns it back into a data
  // value, which dscle expects as it does for curve points.
  const double xmax = axis_maximum(pltcom.x0 + pltcom.x_range, pltcom.x_log != 0, pltcom.x_reciprocal != 0);
  const double ymax = axis_maximum(pltcom.y0 + pltcom.y_range, pltcom.y_log != 0, pltcom.y_reciprocal != 0);
  double cx = 0.0, cy = 0.0;
  dscle(xmax, ymax, cx, cy);
  zsqclp(true);
  // The counter has already been raised, so the first text stands 1.25 character heights below the
  // upper right corner and the third 3.75.
  gsmove(cx + 1.25 * s, cy - 1.25 * s * static_cast<double>(text_counter));
  const std::string shown = at_least_one(label);
  gspstr(concat({" ", fmt_i(number, 3), ":", shown.substr(0, std::min(shown.size(), kDrawnTextChars))}));
  zsqclp(false);
  gssetc(s, 0.0);
}

}  // namespace vn
