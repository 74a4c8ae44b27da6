// The labels of a diagram built from stored equilibria: a numbered label on
// each curve, a legend entry per number that explains it, and the user's
// text labels of the post workspace, by the post-processor's curve-label
// option.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "post/axis_values.hpp"
#include "post/diagram_export.hpp"
#include "post/diagram_texts.hpp"
#include "post/labels_arrows.hpp"
#include "post/post_records.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/console/calculation_kind.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

using namespace rova3_post_t;

namespace {

// Curve number n takes entry n modulo 12, so the order of the table decides which colours are used
// first. The table is copied in each call, and only the copy is reordered.
constexpr std::array<i64, 12> kDefaultColours = {1, 2, 3, 4, 7, 9, 20, 8, 19, 6, 15, 14};
constexpr std::size_t kTextChars = 2048;
constexpr i64 kTemperatureCode = 1;
constexpr i64 kPhaseMoleFraction = 106;
constexpr i64 kPhaseMassFraction = 117;
// Bounds the walk over the user's label records, so a chain that runs back into itself still ends.
constexpr i64 kMostLabelRecords = 100000;
constexpr i64 kLogarithmicAxis = 1;  // axis type: 0 linear, 1 logarithmic, 2 inverse

// The text without trailing blanks and NUL characters; an empty text
// counts as one blank.
std::string compared(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return n == 0 ? std::string(" ") : std::string(text.substr(0, n));
}

// Moves the colour `colour` from its last place in the table to the end.
void move_to_end(std::array<i64, 12>& table, i64 colour) {
  // Searches from the back and closes the gap with a rotation, so the other colours keep their
  // order: 1 2 3 4 with colour 2 becomes 1 3 4 2. A colour not in the table changes nothing.
  for (std::size_t k = table.size(); k-- > 0;) {
    if (table[k] != colour) continue;
    std::rotate(table.begin() + static_cast<std::ptrdiff_t>(k),
                table.begin() + static_cast<std::ptrdiff_t>(k) + 1, table.end());
    return;
  }
}

// Appends behind the labels the diagram already has, so it needs a root when it is built. The tail
// is kept to spare a walk for each label.
struct LabelList {
  label_data* tail = nullptr;
  LabelList() {
    for (label_data* l = root->labels; l != nullptr; l = l->next) tail = l;
  }
  label_data* append() {
    auto* l = new label_data{};
    set_fixed_text(l->label_text, kLabelTextChars, "");
    (tail == nullptr ? root->labels : tail->next) = l;
    tail = l;
    return l;
  }
};

// A label point inside the range: one hundredth of the range below it, or
// above it near the lower limit.
double shifted(double v, double lo, double hi) {
  // With a range of 0 to 100 the step is 1. From 50 the candidates are 51 and 49, and 49 is
  // returned. From 0.5 the lower one falls below the range and both become 1.5; from 99.5 the
  // upper one is outside and both become 98.5.
  const double d = (hi - lo) / 100.0;
  double a = std::max(lo, v + d);
  double b = std::min(hi, v - d);
  if (a > hi) a = b;
  if (lo > b) b = a;
  return std::min(a, b);
}

}  // namespace

// Each usable curve gets a text, a number, perhaps a colour, a label on the curve and, if its
// number is new, a legend entry; the user's labels follow. Options 1, 2 and 5 describe curves by
// phases, the others by axis quantities. Options 2, 4, 5 and 6 give curves of equal text one
// number, and 5 and 6 also colour the curves.
void post_make_labels(Ws rova3, Ws rez, Ws post, double x_min, double x_max, double y_min,
                      double y_max) {
  if (root == nullptr) return;
  const i64 pc = post[psth::kCurveLabels];
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis], pd = post[psth::kPlotRecord];
  i64 option = pc > 0 ? post[pc + pclw::kOption] : 0;
  // Without a chosen option, one axis gives 6 and two axes give 5. Any other count leaves 0, which
  // skips the curve loop but still adds the user's labels.
  if (option == 0) option = qispax.count == 1 ? 6 : qispax.count == 2 ? 5 : 0;
  std::array<i64, 12> colours = kDefaultColours;

  bool invariants = false, ties = false;
  for (plot_data* c = root->first; c != nullptr; c = c->next) {
    if (c->invariant != 0) invariants = true;
    if (c->tie_lines != 0 && c->capacity > 1) ties = true;
  }
  const i64 xcode = xa > 0 ? post[xa + paw::kVariableCode] : 0;
  const i64 ycode = ya > 0 ? post[ya + paw::kVariableCode] : 0;
  // Tie-lines claim a colour of their own, but when the tie-line interval is 0 they do so only in
  // a binary diagram of temperature against a phase fraction.
  bool tie_colour = ties;
  if (ties && pd > 0 && post[pd + plw::kTielineInterval] == 0) {
    const auto phase_fraction = [](i64 c) { return c == kPhaseMoleFraction || c == kPhaseMassFraction; };
    const bool binary = xa > 0 && ya > 0 && is_binsystem(rez);
    reserr();
    tie_colour = binary && ((xcode == kTemperatureCode && phase_fraction(ycode)) ||
                            (ycode == kTemperatureCode && phase_fraction(xcode)));
  }
  // Colours moved to the end are the last a curve can receive. When both are moved, 2 falls to
  // curve number 11 and 3 to number 12.
  if (option >= 3) {
    if (invariants) move_to_end(colours, 2);
    if (tie_colour) move_to_end(colours, 3);
  }
  const i64 font = pd > 0 ? post[pd + plw::kFont] : 0;
  const double size = pd > 0 ? loadr(pd + plw::kCharSize, post) : 0.0;
  const i64 axes = qispax.count;

  LabelList list;
  // Holds each distinct text with the number first given to it; the list is local to this call and
  // released at the end.
  temp_label* seen = nullptr;
  temp_label* seen_tail = nullptr;
  i64 n = 0, highest = -1066;
  for (plot_data* c = root->first; c != nullptr && option > 0; c = c->next) {
    const double* xs = elements<double>(c->x_values);
    const double* ys = elements<double>(c->y_values);
    const i64 m = std::min({c->capacity, extent_of(c->x_values), extent_of(c->y_values)});
    if (c->invariant != 0 || xs == nullptr || ys == nullptr || m < 1) continue;
    if (xs[0] == kMissingReal || ys[0] == kMissingReal) continue;
    // The text builders read the curve from pdata, so it has to be set before they are called; it
    // is reset to null after the loop.
    pdata = c;
    // The number is provisional. A known text puts back its earlier number, and the end of the
    // loop returns n to the highest one used, so texts A, B, A, C get 1, 2, 1, 3.
    ++n;
    bool fresh = true;
    std::string text(kTextChars, ' ');
    bool isopleth_b = false;
    if (option == 1 || option == 2 || option == 5) {
      if (c->tie_lines != 0) {
        create_phase_line(1, text, rova3, rez, post);
      } else if (option == 2 && ip3iso(rova3) == 1) {
        // This kind of curve takes its number from the curve itself, and its text is cut at the
        // first blank.
        isopleth_b = true;
        n = c->fixed_set_label;
        create_phase_line(3, text, rova3, rez, post);
        const std::size_t blank = text.find(' ');
        if (blank != std::string::npos) std::fill(text.begin() + static_cast<std::ptrdiff_t>(blank), text.end(), ' ');
      } else {
        const bool phases = ip3exdax(xcode, ycode) != 0 || axes < 2;
        create_phase_line(phases ? 1 : 3, text, rova3, rez, post);
      }
    } else {
      const i64 iso = ip3iso(rova3);
      create_axis_line(iso != 0 && axes != 1 ? 0 : 1, text, tie_colour, rova3, rez, post);
    }
    // A failed text does not stop the labelling; the error is cleared so that the next curve
    // starts without it.
    reserr();
    if (option == 2 || option == 4 || option == 5 || option == 6 || isopleth_b) {
      std::replace(text.begin(), text.end(), '$', ' ');
      const std::string key = compared(text);
      bool found = false;
      for (temp_label* t = seen; t != nullptr; t = t->next) {
        const std::string_view stored(t->label_text, std::strlen(t->label_text) < kTempLabelTextChars
                                                         ? std::strlen(t->label_text)
                                                         : kTempLabelTextChars);
        if (compared(stored) == key) {
          fresh = false;
          n = t->label_number;
          found = true;
          break;
        }
      }
      if (!found) {
        auto* t = new temp_label{};
        set_fixed_text(t->label_text, kTempLabelTextChars, key.substr(0, kTempLabelTextChars - 1));
        t->label_number = n;
        (seen_tail == nullptr ? seen : seen_tail->next) = t;
        seen_tail = t;
      }
    }
    i64 colour = 1;
    if (option == 5 || option == 6) {
      // Maps numbers to places 1 to 12: 12 leaves 0 and becomes 12, 13 goes back to 1.
      i64 r = n % 12;
      if (r <= 0) r += 12;
      colour = colours[static_cast<std::size_t>(r - 1)];
      c->color = colour;
    }
    label_data* l = list.append();
    set_fixed_text(l->label_text, kLabelTextChars, std::to_string(n));
    l->label_number = n;
    l->label_color = colour;
    l->label_system = 0;
    l->label_line = c->line_number;
    l->label_font = font;
    l->label_size = size;
    l->label_kind = 1;
    // Adding the number to the middle index spreads the labels of neighbouring curves: with 10
    // points, curve 1 is labelled at point 6 and curve 2 at point 7. The index counts from 1, so 0
    // becomes 1.
    i64 k = (m / 2 + n) % m;
    if (k < 2) k = 1;
    double x = xs[k - 1], y = ys[k - 1];
    if (ya > 0 && post[ya + paw::kType] == kLogarithmicAxis) y = shifted(y, y_min, y_max);
    if (xa > 0 && post[xa + paw::kType] == kLogarithmicAxis) x = shifted(x, x_min, x_max);
    if (!(x == 0.0 && y == 0.0)) {
      i64 mid = 0;
      npgpid(mid, xs, ys, m, x_min, x_max, y_min, y_max);
      // An index outside 1 to m means no point was chosen, and the position found above stays.
      if (mid >= 1 && mid <= m) {
        x = xs[mid - 1];
        y = ys[mid - 1];
      }
    }
    l->label_x = x;
    l->label_y = y;
    // Gives each number one legend entry, at the first curve that carries it. Entries go down in
    // steps of 0.04 from 1.0, so number 6 stands at 0.8.
    if (fresh && n > highest && n > 0) {
      highest = n;
      label_data* legend = list.append();
      set_fixed_text(legend->label_text, kLabelTextChars,
                     concat({std::to_string(n), ":", compared(text)}));
      legend->label_number = n;
      legend->label_color = colour;
      legend->label_x = 1.05;
      legend->label_y = 1.0 - static_cast<double>(n - 1) * 0.04;
      legend->label_system = 1;
      legend->label_line = c->line_number;
      legend->label_font = font;
      legend->label_size = size;
      legend->label_kind = 2;
    }
    if (n <= highest) n = highest;
  }
  pdata = nullptr;

  const i64 words = post[psth::kSize];
  for (const i64 r : chain_at_most(post, post[psth::kLabels], kMostLabelRecords)) {
    // The record must lie wholly inside the workspace before its fields are read; one that runs
    // over the end stops the walk, while a bad text position skips just that label.
    if (r + lbw::kTyped >= words) break;
    const i64 t = post[r + lbw::kText];
    if (t <= 0 || t + textw::kChars >= words) continue;
    // The stored length is limited by the text buffer and by the words left behind t, at eight
    // characters a word: with 9 words left, at most 72 characters are read.
    const i64 length =
        std::clamp<i64>(post[t + textw::kLength], 0,
                        std::min<i64>(static_cast<i64>(kTextChars), 8 * (words - t - 1)));
    const std::string text(trim_blanks(loadc(length, post.at(t + textw::kChars))));
    label_data* l = list.append();
    set_fixed_text(l->label_text, kLabelTextChars, text);
    l->label_number = 0;
    l->label_color = 1;
    l->label_x = loadr(r + lbw::kX, post);
    l->label_y = loadr(r + lbw::kY, post);
    l->label_system = 0;
    l->label_line = 0;
    l->label_flag = post[r + lbw::kTyped] == 1 ? 1 : 0;
    l->label_font = post[r + lbw::kFont];
    l->label_size = loadr(r + lbw::kSizeCm, post);
    l->label_kind = 0;
  }
  deallocate_temp_label_list(seen);
}

}  // namespace vn
