// Clean-up passes over the curve list of the in-memory diagram, run once
// the curves are filled: dropping curves without usable points, ordering
// the points of invariant curves, taking out missing values and numbering
// curves that show the same phases.
#include <algorithm>
#include <vector>

#include "post/rova3_post.hpp"

namespace vn {

namespace {

using rova3_post_t::array_handle;
using rova3_post_t::parray;
using rova3_post_t::plot_data;
using rova3_post_t::root;

// Value i (0-based) of a real holder; a slot without storage is missing.
double real_at(const parray* h, i64 i) {
  const double* v = rova3_post_t::elements<const double>(h);
  if (v == nullptr || i >= h->extent) return kMissingReal;
  return *reinterpret_cast<const double*>(reinterpret_cast<const char*>(v) + i * h->stride);
}

// Value i (0-based) of an integer holder; outside its storage the marker.
i64 int_at(const array_handle* h, i64 i) {
  const i64* v = rova3_post_t::elements<const i64>(h);
  if (v == nullptr || i >= h->extent) return kMissingInt;
  return *reinterpret_cast<const i64*>(reinterpret_cast<const char*>(v) + i * h->stride);
}

std::vector<double> values_of(const parray* h, i64 n) {
  std::vector<double> out(static_cast<std::size_t>(std::max<i64>(n, 0)));
  for (i64 i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = real_at(h, i);
  return out;
}

// Replaces a real holder's storage by `values` (extent = their count).
void store_values(parray*& h, const std::vector<double>& values) {
  const auto n = static_cast<i64>(values.size());
  rova3_post_t::reallocate_parray(h, n);
  double* v = rova3_post_t::elements<double>(h);
  if (v != nullptr) std::copy(values.begin(), values.end(), v);
}

i64 missing_count(const parray* h, i64 capacity) {
  i64 n = 0;
  for (i64 i = 0; i < capacity; ++i)
    if (real_at(h, i) == kMissingReal) ++n;
  return n;
}

// Unlinks and releases every curve for which `drop` holds.
template <class Drop>
void drop_curves(Drop drop) {
  plot_data* before = nullptr;
  rova3_post_t::pdata = root->first;
  while (rova3_post_t::pdata != nullptr) {
    plot_data* c = rova3_post_t::pdata;
    plot_data* after = c->next;
    if (drop(*c)) {
      if (before == nullptr)
        root->first = after;
      else
        before->next = after;
      rova3_post_t::deallocate_plot_data(c);
    } else {
      before = c;
    }
    rova3_post_t::pdata = after;
  }
}

bool is_live(const plot_data* p) {
  for (const plot_data* c = root->first; c != nullptr; c = c->next)
    if (c == p) return true;
  return false;
}

// After curves were dropped, the root's cursors point at live curves only:
// `last` at the tail, the others at the curve they held or nowhere.
void mend_cursors() {
  plot_data* tail = root->first;
  while (tail != nullptr && tail->next != nullptr) tail = tail->next;
  root->last = tail;
  for (plot_data** p : {&root->block_first, &root->current, &root->block_head})
    if (*p != nullptr && !is_live(*p)) *p = nullptr;
  rova3_post_t::pdata = nullptr;
}

// Orders the X and Y values of a curve with psortd; the holders may have
// any stride, so the values go through a contiguous copy.
void sort_points(plot_data& c) {
  const i64 n = std::min({c.capacity, rova3_post_t::extent_of(c.x_values),
                          rova3_post_t::extent_of(c.y_values)});
  if (n < 3) return;
  std::vector<double> x = values_of(c.x_values, n);
  std::vector<double> y = values_of(c.y_values, n);
  psortd(x.data(), y.data(), n);
  auto put = [n](parray* h, const std::vector<double>& v) {
    auto* base = reinterpret_cast<char*>(h->base_address);
    for (i64 i = 0; i < n; ++i)
      *reinterpret_cast<double*>(base + i * h->stride) = v[static_cast<std::size_t>(i)];
  };
  put(c.x_values, x);
  put(c.y_values, y);
}

bool same_entries(const array_handle* a1, const array_handle* a2, const array_handle* b1,
                  const array_handle* b2, i64 n) {
  for (i64 i = 0; i < n; ++i)
    if (int_at(a1, i) != int_at(b1, i) || int_at(a2, i) != int_at(b2, i)) return false;
  return true;
}

}  // namespace

void post_sort_data(double& /*xmin*/, double& /*xmax*/, double& /*ymin*/, double& /*ymax*/,
                    Ws /*rova3*/) {
  if (root == nullptr) return;
  // Curves whose X values, or whose Y values, are all missing.
  drop_curves([](plot_data& c) {
    c.spare1 = 0;
    c.spare2 = 0;
    return missing_count(c.x_values, c.capacity) == c.capacity ||
           missing_count(c.y_values, c.capacity) == c.capacity;
  });
  // Lone points, except those of invariants with both quantities known.
  drop_curves([](plot_data& c) {
    return c.capacity == 1 && !(is_true(c.invariant) && c.x_code != 0 && c.y_code != 0);
  });
  mend_cursors();
  for (plot_data* c = root->first; c != nullptr; c = c->next)
    if (is_true(c->invariant) && c->capacity >= 3) sort_points(*c);
}

void psortd(double* x, double* y, i64 n) {
  if (n < 2) return;
  constexpr double kPivotKey = -1.0e36;
  constexpr double kBelowKey = -1.0e35;
  constexpr double kAboveKey = 1.0e35;
  i64 pivot = 0;
  for (i64 i = 1; i < n; ++i)
    if (x[i] < x[pivot]) pivot = i;
  const double xp = x[pivot];
  const double yp = y[pivot];
  std::vector<double> key(static_cast<std::size_t>(n));
  for (i64 i = 0; i < n; ++i) {
    double& k = key[static_cast<std::size_t>(i)];
    if (i == pivot)
      k = kPivotKey;
    else if (x[i] == xp)
      k = yp > y[i] ? kBelowKey : kAboveKey;
    else
      k = (y[i] - yp) / (x[i] - xp);
  }
  // Neighbouring swaps only where the left key is strictly greater: equal
  // keys keep their order. Sweeps stop once one of them swaps nothing.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (i64 i = 0; i + 1 < n; ++i) {
      const auto a = static_cast<std::size_t>(i);
      if (key[a] > key[a + 1]) {
        std::swap(key[a], key[a + 1]);
        std::swap(x[i], x[i + 1]);
        std::swap(y[i], y[i + 1]);
        swapped = true;
      }
    }
  }
}

void remove_rnone_data() {
  if (root == nullptr) return;
  for (plot_data* c = root->first; c != nullptr; c = c->next) {
    if (c->capacity <= 1) continue;
    const bool has_z = rova3_post_t::elements<double>(c->z_values) != nullptr;
    std::vector<double> x, y, z;
    for (i64 i = 0; i < c->capacity; ++i) {
      const double xi = real_at(c->x_values, i);
      const double yi = real_at(c->y_values, i);
      const double zi = has_z ? real_at(c->z_values, i) : 0.0;
      if (xi == kMissingReal || yi == kMissingReal || zi == kMissingReal) continue;
      x.push_back(xi);
      y.push_back(yi);
      z.push_back(zi);
    }
    if (static_cast<i64>(x.size()) == c->capacity) continue;
    if (x.empty()) {
      // A curve keeps at least one point: the last one, as removing the
      // first missing point over and over leaves it.
      const i64 l = c->capacity - 1;
      x.push_back(real_at(c->x_values, l));
      y.push_back(real_at(c->y_values, l));
      z.push_back(has_z ? real_at(c->z_values, l) : 0.0);
    }
    store_values(c->x_values, x);
    store_values(c->y_values, y);
    if (has_z) store_values(c->z_values, z);
    c->capacity = static_cast<i64>(x.size());
  }
}

void label_number_line() {
  if (root == nullptr) return;
  for (plot_data* c = root->first; c != nullptr; c = c->next) {
    c->fixed_set_label = -1;
    c->phase_set_label = -1;
  }
  i64 fixed_labels = 0;
  i64 phase_labels = 0;
  for (plot_data* c = root->first; c != nullptr; c = c->next) {
    if (c->fixed_set_label < 0 && c->nfixed > 0 && (c->capacity > 1 || fixed_labels == 0))
      c->fixed_set_label = ++fixed_labels;
    if (c->phase_set_label < 0) c->phase_set_label = ++phase_labels;
    for (plot_data* d = c->next; d != nullptr; d = d->next) {
      if (d->nfixed == c->nfixed &&
          same_entries(d->fixed_phases, d->fixed_sets, c->fixed_phases, c->fixed_sets, c->nfixed))
        d->fixed_set_label = c->fixed_set_label;
      if (d->nphases == c->nphases &&
          same_entries(d->phase_numbers, d->phase_sets, c->phase_numbers, c->phase_sets,
                       c->nphases))
        d->phase_set_label = c->phase_set_label;
    }
  }
}

}  // namespace vn
