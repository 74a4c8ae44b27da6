// Routines on the in-memory diagram that hosts may call and the engine does
// not: a point-order check per axis, the merge of invariant curves, the
// monovariant test of the stored lines, the phases of a binary diagram, a
// constitution-text updater, the unit transform and two debug listings.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "post/diagram_export.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

using namespace rova3_post_t;

namespace {

// Serves rrzero both as the relative limit for larger numbers and as the absolute limit for
// numbers no bigger than itself.
constexpr double kTolerance = 1e-8;
constexpr double kTiny = 1e-36;
constexpr int kMostDebugFiles = 1000;

// Copies at most n elements and stops at the array's own extent, so a count larger than the
// storage cannot read past its end. An array without storage gives an empty vector.
std::vector<double> values_of(const parray* h, i64 n) {
  std::vector<double> v;
  const double* e = elements<double>(h);
  for (i64 k = 0; e != nullptr && k < n && k < extent_of(h); ++k) v.push_back(e[k]);
  return v;
}

void reverse_points(plot_data* c) {
  const i64 n = c->capacity;
  for (parray* h : {c->x_values, c->y_values}) {
    double* e = elements<double>(h);
    if (e != nullptr) std::reverse(e, e + std::min(n, extent_of(h)));
  }
}

// The distinct phase and set pairs of the last binary diagram asked.
std::vector<std::pair<i64, i64>>& binary_phases() {
  // The list lives as long as the program, which lets find_1_phase answer from what an earlier
  // call collected.
  static std::vector<std::pair<i64, i64>> list;
  return list;
}

// A new file in the private folder, made exclusively; its name, empty when
// none could be made.
std::string write_debug_file(const std::string& text) {
  const std::string& folder = private_temp_folder();
  if (folder.empty()) return {};
  for (int k = 1; k <= kMostDebugFiles; ++k) {
    const std::string name = concat({folder, "vn_diagram_debug_", std::to_string(k), ".txt"});
    // O_EXCL makes the open fail on a name that exists, so an earlier listing is not overwritten
    // and the loop tries the next number. O_NOFOLLOW refuses a symbolic link as the last part of
    // the name, and 0600 leaves access to the owner alone.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) continue;
    std::size_t done = 0;
    // A write may take only part of the bytes, so the loop resumes at done until the text is out
    // or a call makes no progress.
    while (done < text.size()) {
      const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
      if (w <= 0) break;
      done += static_cast<std::size_t>(w);
    }
    ::close(fd);
    return name;
  }
  return {};
}

std::string real_text(double v) { return fmt_e(v, 15, 6, 1); }

}  // namespace

// Compares relative to the larger magnitude, which is also the divisor and so must not be near
// zero; small pairs are compared by plain difference. 1000 and 1000.000001 differ by 1e-6, a ratio
// of 1e-9, and count as equal; 1e-9 and -1e-9 count as equal by their difference of 2e-9.
bool rrzero(double a, double b) {
  const double m = std::max(std::fabs(a), std::fabs(b));
  const double d = std::fabs(a - b);
  return m > kTolerance ? d / m <= kTolerance : d <= kTolerance;
}

// Walks from pdata, not from root, so the caller must set pdata first. Only curves that start a
// block and carry no mark on either axis are tested, hence a curve marked for one axis is not
// looked at again for the other. Steps that rrzero calls equal are ignored; a constant curve or
// one with a single point therefore counts as rising. A curve that goes both ways is left unmarked
// and as it was.
void check_and_sort_ascending(i64 axis) {
  for (plot_data* c = pdata; c != nullptr; c = c->next) {
    if (c->block_start == 0 || c->spare1 != 0 || c->spare2 != 0) continue;
    const std::vector<double> v = values_of(axis == 1 ? c->x_values : c->y_values, c->capacity);
    bool rising = true, falling = true;
    for (std::size_t k = 1; k < v.size(); ++k) {
      if (rrzero(v[k], v[k - 1])) continue;
      if (v[k] < v[k - 1]) rising = false;
      if (v[k] > v[k - 1]) falling = false;
    }
    const auto mark = [axis](plot_data* p) { (axis == 1 ? p->spare1 : p->spare2) = -1; };
    if (rising) {
      mark(c);
    } else if (falling) {
      reverse_points(c);
      mark(c);
      // The curve behind a tie-line curve holds the other ends, point k facing point k. Turning
      // one without the other would join the wrong ends, so both turn and both are marked.
      if (c->tie_lines != 0 && c->next != nullptr) {
        reverse_points(c->next);
        mark(c->next);
      }
    }
  }
}

// A group is an invariant curve that starts a block plus the invariant curves directly behind it
// that do not. Their points are gathered in list order into the first curve: three curves of two
// points give 6 points, and 7 with the closing one.
void post_sort_invariants() {
  if (root == nullptr) return;
  for (plot_data* g = root->first; g != nullptr; g = g->next) {
    if (g->invariant == 0 || g->block_start == 0) continue;
    std::vector<double> xs = values_of(g->x_values, g->capacity);
    std::vector<double> ys = values_of(g->y_values, g->capacity);
    const std::size_t own = std::min(xs.size(), ys.size());
    xs.resize(own);
    ys.resize(own);
    for (plot_data* c = g->next; c != nullptr && c->invariant != 0 && c->block_start == 0; c = c->next) {
      const std::vector<double> cx = values_of(c->x_values, c->capacity);
      const std::vector<double> cy = values_of(c->y_values, c->capacity);
      const std::size_t n = std::min(cx.size(), cy.size());
      xs.insert(xs.end(), cx.begin(), cx.begin() + static_cast<std::ptrdiff_t>(n));
      ys.insert(ys.end(), cy.begin(), cy.begin() + static_cast<std::ptrdiff_t>(n));
      deallocate_parray(c->x_values);
      deallocate_parray(c->y_values);
      // The emptied curve stays linked in the list; capacity 0 tells later walks that it has no
      // points.
      c->capacity = 0;
    }
    // Repeating the first point at the end closes the outline. A leading curve without points has
    // nothing to close with.
    if (own > 0) {
      xs.push_back(xs.front());
      ys.push_back(ys.front());
    }
    const i64 total = static_cast<i64>(xs.size());
    reallocate_parray(g->x_values, total);
    reallocate_parray(g->y_values, total);
    std::copy(xs.begin(), xs.end(), elements<double>(g->x_values));
    std::copy(ys.begin(), ys.end(), elements<double>(g->y_values));
    g->capacity = total;
  }
}

// Loads the equilibria at the two ends of the first stored line and compares the value of the
// second axis's condition in each. The flag is set to false at the start, so a missing line, a
// missing axis or an error leaves it false; errors met on the way are cleared and do not reach the
// caller.
void check_if_monovar(bool& flag, Ws rez, Ws rova3, Ws store) {
  flag = false;
  const i64 line = store[storeh::kFirstRegion];
  if (line <= 0) return;
  const i64 first = rword(store, line, region::kFirstPoint);
  const i64 last = rword(store, line, region::kLastPoint);
  if (first <= 0 || last <= 0) return;
  // Runs again after each load because it starts from the equilibrium then current. Slots count
  // from 1, so table + 2 is the second axis and needs at least two slots.
  const auto axis_condition = [&]() -> i64 {
    const i64 eq = iqpreq(rova3);
    if (error_pending()) return 0;
    const i64 axes = rova3[eq + eqw::kAxes];
    const i64 table = axes > 0 ? rova3[axes + axl::kTable] : 0;
    if (table <= 0 || rova3[axes + axl::kSlots] < 2) return 0;
    const i64 a = rova3[table + 2];
    return a > 0 ? rova3[a + axw::kCondition] : 0;
  };
  double v[2] = {0.0, 0.0};
  const i64 points[2] = {first, last};
  for (int k = 0; k < 2; ++k) {
    qsload(points[k], store, rova3, rez);
    const i64 condition = error_pending() ? 0 : axis_condition();
    if (condition <= 0 || error_pending()) {
      reserr();
      return;
    }
    qcncal(v[k], condition, rova3, rez);
    if (error_pending()) {
      reserr();
      return;
    }
  }
  flag = std::fabs(v[0] - v[1]) > kTiny;
}

// The list is rebuilt for a binary system only; otherwise the answer rests on what the last binary
// call left there. Pairs (3,1), (5,1), (3,1) leave two entries, in order of first appearance.
bool find_1_phase(plot_data* head, i64 /*unused*/, Ws rez) {
  const bool binary = is_binsystem(rez);
  reserr();
  if (binary) {
    auto& list = binary_phases();
    list.clear();
    for (const plot_data* c = head; c != nullptr; c = c->next) {
      const i64* p = elements<i64>(c->phase_numbers);
      const i64* s = elements<i64>(c->phase_sets);
      const i64 n = std::min(extent_of(c->phase_numbers), extent_of(c->phase_sets));
      for (i64 k = 0; p != nullptr && s != nullptr && k < n; ++k) {
        const std::pair<i64, i64> e{p[k], s[k]};
        if (std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
      }
    }
  }
  return !binary_phases().empty();
}

// The position counts from 1 and must lie within both arrays, or nothing changes. The sign of the
// phase number is dropped before the look-up. On a new curve the text is stored; later on the same
// curve it is only compared, and a different one turns the stored text into "(?)", since one text
// no longer describes the whole curve.
void update_phase_constitution_text(bool new_curve, i64 phase_position, carray*& text,
                                    const iarray* phases, const iarray* sets, Ws rez) {
  const i64* p = elements<i64>(phases);
  const i64* s = elements<i64>(sets);
  if (p == nullptr || s == nullptr || phase_position < 1 ||
      phase_position > std::min(extent_of(phases), extent_of(sets)))
    return;
  std::string major(100, ' ');
  qmajor(major, std::abs(p[phase_position - 1]), s[phase_position - 1], rez);
  if (error_pending()) return;
  const std::string_view trimmed = trim_blanks(major);
  const std::string t = trimmed.empty() ? std::string(1, ' ') : std::string(trimmed);
  if (new_curve) {
    store_carray_text(text, t);
    return;
  }
  if (carray_text(text) == t) return;
  constexpr std::string_view kChanged = "(?)";
  if (extent_of(text) != static_cast<i64>(kChanged.size()) + 1) store_carray_text(text, kChanged);
}

void post_exp_transform(double& value, i64 item_type) {
  if (item_type == 5) value -= 273.15;
  if (item_type == 8) value *= 100.0;
  if (item_type == 10) value = value * 9.0 / 5.0 - 459.67;
}

std::string print_list() {
  std::string out = " start ------------ plot data\n";
  for (const plot_data* c = root != nullptr ? root->first : nullptr; c != nullptr; c = c->next) {
    out += concat({" curve ", std::to_string(c->line_number), " points ", std::to_string(c->capacity),
                   " invariant ", std::to_string(c->invariant), " tie_lines ",
                   std::to_string(c->tie_lines), " phases ", std::to_string(c->nphases), "\n"});
    const double* x = elements<double>(c->x_values);
    const double* y = elements<double>(c->y_values);
    // Bounded by the storage rather than by the capacity printed above, so the listing can show
    // more points than the curve's count.
    for (i64 k = 0; x != nullptr && y != nullptr && k < std::min(extent_of(c->x_values), extent_of(c->y_values)); ++k)
      out += concat({" ", real_text(x[k]), " ", real_text(y[k]), "\n"});
  }
  out += " end -------------- plot data\n";
  out += " start ------------ label data\n";
  for (const label_data* l = root != nullptr ? root->labels : nullptr; l != nullptr; l = l->next)
    out += concat({" ", std::to_string(l->label_number), " ", real_text(l->label_x), " ",
                   real_text(l->label_y), " ", std::string_view(l->label_text), "\n"});
  out += " end -------------- label data\n";
  return write_debug_file(out);
}

std::string print_edata() {
  std::string out = " start exp------------ \n";
  for (const exp_data* e = root != nullptr ? root->exps : nullptr; e != nullptr; e = e->next) {
    const double* x = elements<double>(e->x_values);
    const double* y = elements<double>(e->y_values);
    const i64* move = elements<i64>(e->move_flags);
    const i64* symbol = elements<i64>(e->symbols);
    const i64* text = elements<i64>(e->text_ptrs);
    for (i64 k = 0; x != nullptr && y != nullptr && k < e->npoints && k < extent_of(e->x_values); ++k) {
      const bool moves = move != nullptr && (move[k] & 1) != 0;
      out += concat({moves ? "move    " : "draw    ", real_text(x[k]), " ", real_text(y[k]), "\n"});
      if (symbol != nullptr && symbol[k] != 0) out += concat({"symbol  ", std::to_string(symbol[k]), "\n"});
      // The word holds the address of a NUL-terminated text as an integer; that text must still be
      // alive when the listing is made.
      if (text != nullptr && text[k] != 0)
        out += concat({"text:", reinterpret_cast<const char*>(static_cast<std::uintptr_t>(text[k])), "\n"});
    }
  }
  out += " end exp ------------ \n";
  return write_debug_file(out);
}

}  // namespace vn
