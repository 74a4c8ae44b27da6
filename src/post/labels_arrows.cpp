// The label and arrow lists of the DIRI workspace: adding, moving and
// deleting labels (a label at a drawn axis-title position edits that
// title), adding, changing and deleting arrows, the arrows as EXP ARROW
// lines, font names and numbers, and the near-equality tests.
#include "post/labels_arrows.hpp"

#include <algorithm>
#include <cmath>

#include "plot/plot.hpp"
#include "post/post_records.hpp"
#include "post/veridade.hpp"
#include "rez/data/data.hpp"
#include "support/engine_workspaces.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Centimetres of one unit of a host's label size.
constexpr double kSizeUnitsPerCm = 29.41;
// Fonts tried by name before the search gives up.
constexpr i64 kMostFonts = 1000;
constexpr i64 kFontNameChars = 64;

Ws workspace_or_engine(Ws post) { return post ? post : pstwrk(); }

i64 near_equal(double a, double b, double relative) {
  const double tiny = allbl3.tiny;
  const double fa = std::fabs(a), fb = std::fabs(b);
  if (fa <= tiny && fb <= tiny) return kTrue;
  return std::fabs(a - b) / std::max(fa, fb) <= relative ? kTrue : kFalse;
}

bool same_point(double x1, double y1, double x2, double y2) {
  return is_true(fzero(x1, x2)) && is_true(fzero(y1, y2));
}

// The link word that points at record r of the list that starts at header
// word `head` (so that r can be unlinked), or 0 when r is not in it.
i64 link_to(i64 head, i64 r, Ws post) {
  for (i64 link = head; post[link] > 0; link = post[link])
    if (post[link] == r) return link;
  return 0;
}

// The last link word of the list (where a new record is linked).
i64 list_end(i64 head, Ws post) {
  i64 link = head;
  while (post[link] > 0) link = post[link];
  return link;
}

// The fields of a label record besides its link and identifier.
void fill_label(i64 l, double x, double y, i64 from_title, double size, double angle, i64 font,
                std::string_view font_name, i64 text_record, Ws post) {
  post[l + lbw::kFromTitle] = from_title;
  storr(l + lbw::kX, post, x);
  storr(l + lbw::kY, post, y);
  storr(l + lbw::kAngle, post, angle);
  post[l + lbw::kFont] = font;
  storr(l + lbw::kSizeCm, post, size);
  post[l + lbw::kText] = text_record;
  storc(kPostTextChars, post.at(l + lbw::kFontName), font_name);
}

// Writes the ARROW line's number: six significant digits, compact.
std::string arrow_number(double v) {
  std::string text(40, ' ');
  i64 pos = 1;
  qrealw(0, v, 6, text, pos);
  return text.substr(0, static_cast<std::size_t>(std::clamp<i64>(pos - 1, 0, 40)));
}

}  // namespace

i64 text_record_words(i64 n) { return (n + 7) / 8 + 1; }

i64 take_text_record(std::string_view text, Ws post) {
  const auto n = static_cast<i64>(text.size());
  i64 t = 0;
  wtake(t, text_record_words(n), post);
  if (t <= 0 || error_pending()) return 0;
  post[t + textw::kLength] = n;
  storc(n, post.at(t + textw::kChars), text);
  return t;
}

void release_text_record(i64 t, Ws post) {
  if (t <= 0) return;
  wrels(t, text_record_words(std::max<i64>(post[t + textw::kLength], 0)), post);
}

std::string label_record_text(i64 label, Ws post) {
  const i64 t = post[label + lbw::kText];
  if (t <= 0 || post[t + textw::kLength] <= 0) return std::string();
  return loadc(post[t + textw::kLength], post.at(t + textw::kChars));
}

i64 fzero(double a, double b) { return near_equal(a, b, 1e-5); }
i64 fzero2(double a, double b) { return near_equal(a, b, 0.01); }

void pstwal(double new_x, double new_y, std::string_view text, double angle, i64& font,
            std::string_view font_name, i64 size, i64 id, double old_x, double old_y, Ws post) {
  post = workspace_or_engine(post);
  if (!post || trim_blanks(text).empty()) return;
  if (font == 0 && !trim_blanks(font_name).empty()) pstf2i(font_name, font);

  double px = 0.0, py = 0.0;
  dscle(old_x, old_y, px, py);
  const bool not_moved = same_point(new_x, new_y, old_x, old_y);
  i64 from_title = 0;
  // A label at a drawn axis title edits that title: left in place it
  // becomes the title; moved away the title is blanked and the text
  // becomes a label of its own.
  const std::pair<i64, const TitlePosition*> titles[] = {{psth::kXAxis, &p3ppos.x_title},
                                                         {psth::kYAxis, &p3ppos.y_title}};
  for (const auto& [header, title] : titles) {
    const i64 axis = post[header];
    if (axis <= 0 || !same_point(px, py, title->x, title->y)) continue;
    post[axis + paw::kTextAuto] = 0;
    if (not_moved) {
      storc(kPostTextChars, post.at(axis + paw::kText), text);
      return;
    }
    storc(kPostTextChars, post.at(axis + paw::kText), "");
    from_title = 1;
  }
  if (same_point(px, py, p3ppos.diagram_title.x, p3ppos.diagram_title.y)) return;

  const i64 p = post[psth::kPlotRecord];
  const double cm = size > 0 ? static_cast<double>(size) / kSizeUnitsPerCm
                             : (p > 0 ? loadr(p + plw::kCharSize, post) : 0.0);
  for (const i64 l : chain(post, post[psth::kLabels])) {
    const bool by_position = post[l + lbw::kId] == 0 &&
                             same_point(loadr(l + lbw::kX, post), loadr(l + lbw::kY, post), old_x, old_y);
    const bool by_id = id != 0 && id == post[l + lbw::kId];
    if (!by_position && !by_id) continue;
    // The new text first: without room the label stays as it was.
    const i64 t = take_text_record(text, post);
    if (t == 0) return;
    release_text_record(post[l + lbw::kText], post);
    post[l + lbw::kId] = id;
    fill_label(l, new_x, new_y, from_title, cm, angle, font, font_name, t, post);
    return;
  }
  i64 l = 0;
  wtake(l, lbw::kSize, post);
  if (l <= 0 || error_pending()) return;
  const i64 t = take_text_record(text, post);
  if (t == 0) {
    wrels(l, lbw::kSize, post);
    return;
  }
  for (i64 k = 0; k < lbw::kSize; ++k) post[l + k] = 0;
  post[l + lbw::kId] = from_title == 1 ? 0 : id;
  fill_label(l, new_x, new_y, from_title, cm, angle, font, font_name, t, post);
  post[list_end(psth::kLabels, post)] = l;
}

void pstwdl(double x, double y, i64 id, Ws post) {
  post = workspace_or_engine(post);
  if (!post) return;
  // Positions compare relative to their magnitude, so that labels at
  // negative axis values are found as well as positive ones.
  const auto close = [](double stored, double given) {
    return std::fabs(stored - given) <= 1e-4 * std::max(std::fabs(stored), 1e-8);
  };
  for (const i64 l : chain(post, post[psth::kLabels])) {
    const bool match = post[l + lbw::kId] == 0
                           ? close(loadr(l + lbw::kX, post), x) && close(loadr(l + lbw::kY, post), y)
                           : id != 0 && id == post[l + lbw::kId];
    if (!match) continue;
    post[link_to(psth::kLabels, l, post)] = post[l];
    release_text_record(post[l + lbw::kText], post);
    wrels(l, lbw::kSize, post);
    return;
  }
}

void pstaar(i64 id, i64 action, double x1, double y1, double x2, double y2, double /*unused*/,
            double width, double head_length_factor, double head_width_factor, Ws post) {
  post = workspace_or_engine(post);
  if (!post) return;
  i64 a = find_in_chain(post, post[psth::kArrows], [&](i64 r) {
    if (post[r + arw::kId] == id) return true;
    return is_true(fzero2(loadr(r + arw::kX1, post), x1)) &&
           is_true(fzero2(loadr(r + arw::kY1, post), y1)) &&
           is_true(fzero2(loadr(r + arw::kX2, post), x2)) &&
           is_true(fzero2(loadr(r + arw::kY2, post), y2));
  });
  if (a <= 0) {
    if (action == -1) return;
    wtake(a, arw::kSize, post);
    if (a <= 0 || error_pending()) return;
    for (i64 k = 0; k < arw::kSize; ++k) post[a + k] = 0;
    post[list_end(psth::kArrows, post)] = a;
  }
  if (action == -1) {
    post[link_to(psth::kArrows, a, post)] = post[a];
    wrels(a, arw::kSize, post);
    return;
  }
  post[a + arw::kId] = id;
  storr(a + arw::kX1, post, x1);
  storr(a + arw::kY1, post, y1);
  storr(a + arw::kX2, post, x2);
  storr(a + arw::kY2, post, y2);
  storr(a + arw::kWidth, post, width);
  storr(a + arw::kHeadLength, post, width * head_length_factor);
  storr(a + arw::kHeadWidth, post, width * head_width_factor);
}

void pstpar(i64 unit, Ws post) {
  post = workspace_or_engine(post);
  if (!post) return;
  for (const i64 a : chain(post, post[psth::kArrows])) {
    double wx1 = 0.0, wy1 = 0.0, wx2 = 0.0, wy2 = 0.0;
    virt2world(loadr(a + arw::kX1, post), loadr(a + arw::kY1, post), wx1, wy1);
    virt2world(loadr(a + arw::kX2, post), loadr(a + arw::kY2, post), wx2, wy2);
    std::string line = concat({"ARROW ", arrow_number(wx1), " ", arrow_number(wy1), " ",
                               arrow_number(wx2), " ", arrow_number(wy2), " OUT FIL DEF = ",
                               arrow_number(loadr(a + arw::kHeadWidth, post)), " ",
                               arrow_number(loadr(a + arw::kHeadLength, post)), " ",
                               arrow_number(loadr(a + arw::kWidth, post))});
    if (unit != 0) {
      unit_write_line(unit, trim_blanks(line));
    } else {
      i64 pos = 6;
      arrow(line, pos);
    }
  }
}

void pstf2i(std::string_view name, i64& font) {
  font = 1;
  const std::size_t kept = std::max<std::size_t>(name.size() >= 2 ? name.size() - 2 : 0, 1);
  std::string wanted = to_upper(trim_blanks(name.substr(0, std::min(kept, name.size()))));
  if (wanted.size() > static_cast<std::size_t>(kFontNameChars)) wanted.resize(kFontNameChars);
  if (wanted.empty()) return;
  for (i64 k = 1; k <= kMostFonts; ++k) {
    std::string field(kFontNameChars, ' ');
    gsfnam(k, field);
    const std::string font_name = to_upper(trim_blanks(field.substr(0, field.find('\0'))));
    if (font_name.empty()) return;
    if (font_name.find(wanted) != std::string::npos) {
      font = k;
      return;
    }
  }
}

void psti2f(i64 font, std::string& name) {
  std::string field(kFontNameChars, ' ');
  gsfnam(font, field);
  const std::string_view found = trim_blanks(std::string_view(field).substr(0, field.find('\0')));
  // The name (at least one character), one NUL, then blanks.
  const std::size_t length = name.size();
  name.assign(length, ' ');
  const std::string_view kept = found.empty() ? std::string_view(" ") : found;
  const std::size_t n = std::min(kept.size(), length);
  std::copy_n(kept.begin(), n, name.begin());
  if (n < length) name[n] = '\0';
}

}  // namespace vn
