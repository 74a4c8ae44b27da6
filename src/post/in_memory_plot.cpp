// The in-memory plot recorder: every buffer the drawing layer hands over
// becomes one drawing primitive (`exp_data`) appended to the primitive list
// of the in-memory diagram, with coinciding points merged. A host replays
// the list. An observer set by a test sees every call as it comes.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "post/drawing_layer.hpp"
#include "post/rova3_post.hpp"
#include "support/text.hpp"

namespace vn {

namespace {
PostgexpObserver recorder_observer = nullptr;

// Points closer than this (relative) are the same point.
constexpr double kSamePoint = 1e-6;

// The last call's first point, for merging successive single points. After
// a call of several points it holds values that no single point matches.
struct LastPoint {
  double x = -4711.0;
  double y = -4700.0;
  bool move = false;
  i64 colour = -4700;
  i64 kind = -4700;
};
LastPoint last_point;

template <class T>
T* slots(rova3_post_t::array_handle* holder) {
  return rova3_post_t::elements<T>(holder);
}

rova3_post_t::exp_data* new_primitive(i64 npoints) {
  using namespace rova3_post_t;
  auto* e = new exp_data{};
  for (parray** h : {&e->x_values, &e->y_values, &e->font_sizes, &e->symbol_sizes})
    reallocate_parray(*h, npoints);
  reallocate_larray(e->move_flags, npoints);
  for (iarray** h : {&e->symbols, &e->text_ptrs, &e->text_lengths, &e->colors, &e->line_types,
                     &e->fonts, &e->clip_flags, &e->norm_flags, &e->text_attributes})
    reallocate_iarray(*h, npoints);
  return e;
}

// Every array of a primitive holds at least `l` elements.
bool holds(const rova3_post_t::exp_data& e, i64 l) {
  using rova3_post_t::extent_of;
  for (const rova3_post_t::array_handle* h :
       {e.x_values, e.y_values, e.move_flags, e.symbols, e.text_ptrs, e.text_lengths, e.colors,
        e.line_types, e.fonts, e.font_sizes, e.symbol_sizes, e.clip_flags, e.norm_flags,
        e.text_attributes})
    if (extent_of(h) < l) return false;
  return true;
}

// Keeps a copy of `text` (cut of trailing blanks and control characters)
// as the text of slot i; an empty text leaves the slot as it is.
void keep_text(rova3_post_t::exp_data& e, i64 i, std::string_view text) {
  const std::string_view t = trim_controls(text);
  if (t.empty()) return;
  auto* copy = static_cast<char*>(std::malloc(t.size() + 1));
  if (copy == nullptr) return;
  std::memcpy(copy, t.data(), t.size());
  copy[t.size()] = '\0';
  i64* ptrs = slots<i64>(e.text_ptrs);
  std::free(reinterpret_cast<void*>(ptrs[i]));  // a text replaced by a later point
  ptrs[i] = reinterpret_cast<i64>(copy);
  slots<i64>(e.text_lengths)[i] = static_cast<i64>(t.size());
}

}  // namespace

PostgexpObserver set_postgexp_observer(PostgexpObserver observer) {
  const PostgexpObserver before = recorder_observer;
  recorder_observer = observer;
  return before;
}

bool is_nearly_same(double a, double b, double eps) {
  constexpr double kTiny = std::numeric_limits<double>::min();  // smallest normal
  constexpr double kHuge = std::numeric_limits<double>::max();
  if (a == b) return true;
  const double d = std::fabs(a - b);
  if (a == 0.0 || b == 0.0 || d < kTiny) return d < eps * kTiny;
  return d / std::min(std::fabs(a) + std::fabs(b), kHuge) < eps;
}

void postgexp(i64& n, const double* x, const double* y, const i64* move, const i64* symbol,
              i64 kind, const char* text, const i64* colour, const i64* line_type,
              const i64* font, const double* font_size, const double* symbol_size,
              const i64* clip, const i64* normalised, const i64* text_attribute,
              i64 text_length) {
  using namespace rova3_post_t;
  if (recorder_observer != nullptr && n > 0)
    recorder_observer(PostgexpCall{n, x, y, move, symbol, kind, text, colour, line_type, font,
                                   font_size, symbol_size, clip, normalised, text_attribute,
                                   text_length});
  if (root == nullptr || n < 1) return;

  // Which points are duplicates of the point before them.
  auto duplicate = [&](i64 i) {  // 0-based, i >= 1
    return is_nearly_same(x[i], x[i - 1], kSamePoint) &&
           is_nearly_same(y[i], y[i - 1], kSamePoint) && is_true(move[i]) == is_true(move[i - 1]);
  };
  const i64 given = n;
  i64 kept = given;
  for (i64 i = 1; i < given; ++i)
    if (duplicate(i)) --kept;

  // The record: the first one, the last one again (a single point where the
  // last single point was), or a new one after the last.
  exp_data* e = nullptr;
  bool reused = false;
  if (root->exps == nullptr) {
    e = new_primitive(kept);
    root->exps = e;
    root->exp_last = e;
  } else if (given == 1 && is_nearly_same(x[0], last_point.x, kSamePoint) &&
             is_nearly_same(y[0], last_point.y, kSamePoint) &&
             is_true(move[0]) == last_point.move && kind == last_point.kind &&
             colour[0] == last_point.colour && root->exp_last != nullptr &&
             holds(*root->exp_last, 1)) {
    e = root->exp_last;
    reused = true;
  } else {
    e = new_primitive(kept);
    exp_data* tail = root->exp_last;
    if (tail == nullptr)  // the tail was not kept: find it
      for (tail = root->exps; tail->next != nullptr; tail = tail->next) {
      }
    tail->next = e;
    root->exp_last = e;
  }
  if (given == 1)
    last_point = LastPoint{x[0], y[0], is_true(move[0]), colour[0], kind};
  else
    last_point = LastPoint{-4711.0, -4711.0, false, -4700, -4700};

  n = kept;
  e->npoints = kept;
  e->primitive_kind = kind;
  if (!holds(*e, kept)) return;  // no memory for the arrays: the record stays empty

  i64 l = 0;  // 0-based output slot
  for (i64 i = 0; i < given; ++i) {
    const bool dup = i > 0 && duplicate(i);
    if (i > 0 && !dup) ++l;
    slots<double>(e->x_values)[l] = x[i];
    slots<double>(e->y_values)[l] = y[i];
    slots<i64>(e->move_flags)[l] = logical_word(is_true(move[i]));
    slots<i64>(e->colors)[l] = colour[i];
    slots<i64>(e->line_types)[l] = line_type[i];
    slots<i64>(e->fonts)[l] = font[i];
    slots<double>(e->font_sizes)[l] = font_size[i];
    slots<double>(e->symbol_sizes)[l] = symbol_size[i];
    slots<i64>(e->clip_flags)[l] = clip[i];
    slots<i64>(e->norm_flags)[l] = normalised[i];
    slots<i64>(e->text_attributes)[l] = text_attribute[i];
    if (dup || reused) {
      if (symbol[i] != 0) slots<i64>(e->symbols)[l] = symbol[i];
    } else {
      slots<i64>(e->symbols)[l] = symbol[i];
      // A fresh slot of a fresh record: its text address and length are 0.
    }
    const bool considered = kind == 0 || (kind == 1 && l == 0);
    if (considered && text != nullptr && text_length > 0)
      keep_text(*e, l, std::string_view(text + i * text_length, static_cast<std::size_t>(text_length)));
  }
}

}  // namespace vn
