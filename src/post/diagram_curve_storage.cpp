// Creating and filling the curves of the in-memory diagram: a curve
// appended to the list, one point stored into the curve under `last`, a
// group of curves lengthened for a continuing stored line, the line types
// from the driving forces, and the range widening.
#include <algorithm>
#include <string>

#include "post/diagram_export.hpp"
#include "support/support.hpp"
#include "zuvo/console/calculation_kind.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

using namespace rova3_post_t;

namespace {

constexpr double kRangeLimit = 1e36;
constexpr i64 kProbeCode = 10;
constexpr i64 kFirstPhaseComponentCode = 101;
constexpr i64 kLastPhaseComponentCode = 119;

// The head curve and the running curve number of the diagram being built.
struct Numbering {
  plot_data* head = nullptr;
  i64 count = 0;
};
Numbering& numbering() {
  static Numbering n;
  return n;
}

bool own_number_per_curve(i64 option) { return option == 3 || option == 4 || option == 6; }

void fill_iarray(iarray*& holder, const i64* values, i64 n) {
  reallocate_iarray(holder, n);
  i64* e = elements<i64>(holder);
  for (i64 k = 0; k < n && e != nullptr; ++k) e[k] = values[k];
}

void none_filled(parray*& holder, i64 n) {
  reallocate_parray(holder, n);
  double* e = elements<double>(holder);
  for (i64 k = 0; k < n && e != nullptr; ++k) e[k] = kMissingReal;
}

// Bubble sort of n passes over adjacent pairs, swapping only when the later
// key is strictly smaller, so that equal keys keep their order.
void sort_pairs(i64* phases, i64* sets, i64 n, bool by_magnitude) {
  const auto key = [&](i64 k) { return by_magnitude ? std::abs(phases[k]) : phases[k]; };
  for (i64 pass = 0; pass < n; ++pass)
    for (i64 k = 0; k + 1 < n; ++k)
      if (key(k + 1) < key(k)) {
        std::swap(phases[k], phases[k + 1]);
        std::swap(sets[k], sets[k + 1]);
      }
}

void store_slot(parray* holder, i64 ip, double value) {
  double* e = elements<double>(holder);
  if (e != nullptr && ip >= 1 && ip <= extent_of(holder)) e[ip - 1] = value;
}

bool probed(i64 code) {
  return code == kProbeCode || (code >= kFirstPhaseComponentCode && code <= kLastPhaseComponentCode);
}

// The driving force of the value's phase: false when the phase name cannot
// be written (which ends the pass) or the DGM cannot be evaluated.
enum class Probe { kValue, kSkip, kStop };
Probe driving_force(const i64* id, double& value, Ws rova3, Ws rez) {
  const i64 phase = id[2] != 0 ? id[0] : 0;
  const i64 set = id[2] != 0 ? id[1] : id[3];
  std::string text(32, ' ');
  text.replace(0, 4, "DGM(");
  i64 pos = 5;
  qphasw(phase, set, text, pos, rova3, rez);
  if (error_pending()) {
    reserr();
    return Probe::kStop;
  }
  const std::string name = concat({trim_blanks(text), ")"});
  qgval(name, value, rova3, rez);
  if (error_pending()) {
    reserr();
    return Probe::kSkip;
  }
  return Probe::kValue;
}

}  // namespace

void reset_curve_numbering() { numbering() = Numbering{}; }

void post_create_structure(i64 ix, i64 iy, bool& created, i64 label_option, bool table) {
  if (root == nullptr) return;
  Numbering& num = numbering();
  plot_data* curve = new plot_data{};
  if (root->first == nullptr) {
    num.head = curve;
    root->first = curve;
    num.count = 1;
  } else {
    // Appended at the tail, wherever `last` stands, so that no curve behind
    // it is ever cut off.
    plot_data* tail = root->last != nullptr ? root->last : root->first;
    while (tail->next != nullptr) tail = tail->next;
    tail->next = curve;
    if (!created || own_number_per_curve(label_option)) ++num.count;
  }
  curve->line_type = 1;
  curve->color = table ? 2 : 1;
  curve->table_curve = table ? -1 : 0;
  curve->line_number = num.count;
  curve->block_start = ix == 1 && iy == 1 ? -1 : 0;
  root->last = curve;
  root->current = curve;
  if (ix == 1 && iy == 1) root->block_first = curve;
  pdata = curve;
  created = true;
}

void post_store_data(const CurvePoint& p) {
  if (root == nullptr || root->last == nullptr) return;
  plot_data* c = root->last;
  const bool with_z = p.z_item_type > 0;
  if (p.ip == 1) {
    const i64 nfix = std::max<i64>(p.nfix, 0), nent = std::max<i64>(p.nent, 0);
    if (p.fixed_phases != nullptr) sort_pairs(p.fixed_phases, p.fixed_sets, nfix, true);
    if (p.entered_phases != nullptr) sort_pairs(p.entered_phases, p.entered_sets, nent, false);
    const i64 np = std::max<i64>(p.np, 0);
    none_filled(c->x_values, np);
    none_filled(c->y_values, np);
    if (with_z) none_filled(c->z_values, np);
    c->capacity = np;
    c->nphases = nfix + nent;
    std::vector<i64> numbers, sets;
    for (i64 k = 0; k < nfix; ++k) {
      numbers.push_back(std::abs(p.fixed_phases[k]));
      sets.push_back(p.fixed_sets[k]);
    }
    for (i64 k = 0; k < nent; ++k) {
      numbers.push_back(p.entered_phases[k]);
      sets.push_back(p.entered_sets[k]);
    }
    fill_iarray(c->phase_numbers, numbers.data(), nfix + nent);
    fill_iarray(c->phase_sets, sets.data(), nfix + nent);
    c->nfixed = nfix;
    fill_iarray(c->fixed_phases, p.fixed_phases, nfix);
    fill_iarray(c->fixed_sets, p.fixed_sets, nfix);
    c->nentered = nent;
    fill_iarray(c->entered_phases, p.entered_phases, nent);
    fill_iarray(c->entered_sets, p.entered_sets, nent);
    c->invariant = p.invariant;
    c->tie_lines = p.tie_lines;
    c->color = p.table ? 2 : 1;
    c->table_curve = p.table ? -1 : 0;
    c->x_item_type = p.x_item_type;
    c->y_item_type = p.y_item_type;
    c->z_item_type = p.z_item_type;
    c->line_id = p.line_id;
    c->block_var = p.block_var;
    c->x_table_index = p.x_table_index;
    c->y_table_index = p.y_table_index;
    c->z_table_index = with_z ? p.z_table_index : 0;
  }
  c->line_type = std::max<i64>(p.line_type, 1);
  c->x_code = p.x_code;
  c->y_code = p.y_code;
  for (int j = 0; j < 4; ++j) {
    c->x_index[j] = p.x_index != nullptr ? p.x_index[j] : 0;
    c->y_index[j] = p.y_index != nullptr ? p.y_index[j] : 0;
  }
  if (with_z) {
    c->z_code = p.z_code;
    for (int j = 0; j < 4; ++j) c->z_index[j] = p.z_index != nullptr ? p.z_index[j] : 0;
  }
  store_slot(c->x_values, p.ip, p.x);
  store_slot(c->y_values, p.ip, p.y);
  if (with_z) store_slot(c->z_values, p.ip, p.z);
}

void post_extend_pdata_block(i64 np, i64 z_item_type) {
  if (root == nullptr || root->block_first == nullptr) return;
  const i64 capacity = std::max<i64>(root->block_first->capacity + np - 1, 0);
  const auto lengthen = [&](parray*& holder, i64 old) {
    std::vector<double> kept;
    const double* e = elements<double>(holder);
    for (i64 k = 0; k < old - 1 && k < extent_of(holder) && e != nullptr; ++k) kept.push_back(e[k]);
    none_filled(holder, capacity);
    double* n = elements<double>(holder);
    for (std::size_t k = 0; k < kept.size() && static_cast<i64>(k) < capacity; ++k) n[k] = kept[k];
  };
  for (plot_data* c = root->block_first; c != nullptr; c = c->next) {
    lengthen(c->x_values, c->capacity);
    lengthen(c->y_values, c->capacity);
    if (z_item_type > 0) lengthen(c->z_values, c->capacity);
    c->capacity = capacity;
  }
}

void get_line_type(i64* line_types, i64 nx, const i64* x_indices, const i64* x_codes, i64 ny,
                   const i64* y_indices, const i64* y_codes, Ws rova3, Ws rez) {
  const i64 n = std::max(nx, ny);
  for (i64 k = 0; k < n; ++k) line_types[k] = 1;
  const bool single_pass = (nx == 1 && ny >= 1) || (nx > 1 && ny == 1);
  if (!single_pass) return;
  const i64 iso = ip3iso(rova3);
  reserr();
  const bool judged = iso == 0 || qispax.count == 1;
  i64 k = 0;
  if (ny > 1 || (nx == 1 && ny == 1)) {
    for (i64 j = 0; j < ny; ++j) {
      ++k;
      if (!probed(x_codes[0]) && !probed(y_codes[j])) continue;
      double value = 0.0;
      const Probe r = driving_force(y_indices + 4 * j, value, rova3, rez);
      if (r == Probe::kStop) break;
      if (r == Probe::kValue && judged) line_types[k - 1] = value < 0.0 ? 3 : 1;
    }
  }
  if (nx > 1 || (nx == 1 && ny == 1)) {
    for (i64 j = 0; j < nx; ++j) {
      ++k;
      if (k > n) k = n;
      if (!probed(x_codes[j]) && !probed(y_codes[0])) continue;
      double value = 0.0;
      const Probe r = driving_force(x_indices + 4 * j, value, rova3, rez);
      if (r == Probe::kStop) return;
      if (r == Probe::kValue && judged && value < 0.0) line_types[k - 1] = 3;
    }
  }
}

void get_min_max(double& min, double& max, double value) {
  if (value == kMissingReal || !(value > -kRangeLimit && value < kRangeLimit)) return;
  min = std::min(min, value);
  max = std::max(max, value);
}

}  // namespace vn
