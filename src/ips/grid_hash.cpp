// Grid coordinates and hash table of the interpolation scheme's branches.
#include "ips/grid_hash.hpp"

#include <algorithm>
#include <cmath>

#include "ips/ips.hpp"
#include "ips/scheme_records.hpp"
#include "support/support.hpp"

namespace vn {

using ips::Branch;

namespace {

enum class AxisKind { kElement, kTemperature, kPressure };

struct Axis {
  AxisKind kind = AxisKind::kElement;
  std::size_t element = 0;  // 0-based position among the root's elements
};

// Axis i (1-based): the axis elements in element order, then T, then P.
Axis axis_of(const Branch& b, i64 i) {
  i64 seen = 0;
  for (std::size_t k = 0; k < b.element_is_axis.size(); ++k) {
    if (b.element_is_axis[k] && ++seen == i) return {AxisKind::kElement, k};
  }
  const bool t_axis = b.t_condition && !b.t_constant;
  if (t_axis && ++seen == i) return {AxisKind::kTemperature, 0};
  return {AxisKind::kPressure, 0};
}

// log10 that gives an exact power of ten its whole exponent, so that a
// truncation toward zero never falls a decade short.
double decade_log10(double value) {
  const double l = std::log10(value);
  const double r = std::nearbyint(l);
  return std::fabs(l - r) < 1e-9 ? r : l;
}

// A real grid coordinate as an integer; coordinates far outside the grid
// (or not numbers) are held at a bound instead of overflowing.
i64 to_index(double v) {
  constexpr double kBound = 4.0e18;
  if (std::isnan(v)) return 0;
  return static_cast<i64>(std::clamp(v, -kBound, kBound));
}

double pow10(double e) { return std::pow(10.0, e); }

// Normalised coordinate of axis i of a point.
double coordinate(const Branch& b, const Axis& a, const double* point) {
  const std::size_t ne = b.element_is_axis.size();
  switch (a.kind) {
    case AxisKind::kElement: return point[a.element];
    case AxisKind::kTemperature: return point[ne] / b.t_max;
    case AxisKind::kPressure: return point[ne + 1] / b.p_max;
  }
  return 0.0;
}

// Centre of cell k of a logarithmic axis i.
double log_centre(const Branch& b, i64 i, i64 k) {
  const auto n = static_cast<std::size_t>(b.nr_of_axes);
  const double lo = b.exponents[static_cast<std::size_t>(i - 1)];
  const double s = b.dy[n + static_cast<std::size_t>(i - 1)];
  const double kk = static_cast<double>(k);
  return 0.5 * (pow10(lo + kk * s) + pow10(lo + (kk + 1.0) * s));
}

bool fail(std::string_view message, i64& err) {
  ips::ips_message(message);
  err = 1;
  return false;
}

bool linear_axis(Branch& b, i64 i, i64& err) {
  const Axis a = axis_of(b, i);
  double lo = 0.0;
  double hi = 1.0;
  switch (a.kind) {
    case AxisKind::kElement:
      lo = b.x_min[a.element];
      hi = b.x_max[a.element];
      if (hi < lo) return fail("ERROR. XMIN>XMAX.", err);
      break;
    case AxisKind::kTemperature:
      lo = b.t_min / b.t_max;
      if (lo > 1.0) return fail("ERROR. TMIN>TMAX.", err);
      break;
    case AxisKind::kPressure:
      lo = b.p_min / b.p_max;
      if (lo > 1.0) return fail("ERROR. PMIN>PMAX.", err);
      break;
  }
  double e = -9.0;
  if (lo != hi) {
    e = std::max(-9.0, std::trunc(decade_log10((hi - lo) / static_cast<double>(b.resolution))));
  }
  const auto at = static_cast<std::size_t>(i - 1);
  b.exponents[at] = e;
  b.dy[at] = 0.5 * pow10(e);
  return true;
}

bool logarithmic_axis(Branch& b, i64 i, i64& err) {
  const Axis a = axis_of(b, i);
  double lo = 0.0;
  double hi = 1.0;
  switch (a.kind) {
    case AxisKind::kElement: {
      double& x_min = b.x_min[a.element];
      const double x_max = b.x_max[a.element];
      if (x_min > x_max) return fail("ERROR. XMIN>XMAX.", err);
      x_min = std::max(1e-12, x_min);
      if (x_max < 1e-11) x_min = 1e-11;
      lo = x_min;
      hi = x_max;
      break;
    }
    case AxisKind::kTemperature:
      if (b.t_min > b.t_max) return fail("ERROR. TMIN>TMAX", err);
      lo = b.t_min / b.t_max;
      if (lo < 1e-12) {
        lo = 1e-12;
        b.t_min = b.t_max * 1e-12;
      }
      break;
    case AxisKind::kPressure:
      if (b.p_min > b.p_max) return fail("ERROR. PMIN>PMAX", err);
      lo = b.p_min / b.p_max;
      if (lo < 1e-12) {
        lo = 1e-12;
        b.p_min = b.p_max * 1e-12;
      }
      break;
  }
  const auto n = static_cast<std::size_t>(b.nr_of_axes);
  const auto at = static_cast<std::size_t>(i - 1);
  b.exponents[at] = std::trunc(decade_log10(lo) - 1.0);
  b.exponents[n + at] = std::trunc(decade_log10(hi));
  b.dy[n + at] = (b.exponents[n + at] - b.exponents[at]) / static_cast<double>(b.resolution);
  return true;
}

}  // namespace

void calc_dy_dexpo(Branch& b, i64& err) {
  if (b.discretization != 1 && b.discretization != 2) {
    fail("ERROR. ILLEGAL DISCRETIZATION TYPE", err);
    return;
  }
  // A grid needs at least one interval per axis range.
  if (b.resolution < 1) {
    fail("ERROR. RESOLUTION MUST BE AT LEAST 1", err);
    return;
  }
  for (i64 i = 1; i <= b.nr_of_axes; ++i) {
    const bool done = b.discretization == 1 ? linear_axis(b, i, err) : logarithmic_axis(b, i, err);
    if (!done) return;
  }
}

void calc_gridpoint(Branch& b, const double* point) {
  const auto n = static_cast<std::size_t>(b.nr_of_axes);
  for (i64 i = 1; i <= b.nr_of_axes; ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    const double v = coordinate(b, axis_of(b, i), point);
    if (b.discretization == 2) {
      const double lo = b.exponents[at];
      const double s = b.dy[n + at];
      const double t = (std::log10(v) - lo) / s;
      i64 k = to_index(std::trunc(t));
      if (t < 0.0) --k;
      const double kk = static_cast<double>(k);
      const double lower = pow10(lo + kk * s);
      const double upper = pow10(lo + (kk + 1.0) * s);
      b.cell_index[at] = k;
      b.dy[at] = 0.5 * (upper - lower);
      b.cell_centre[at] = 0.5 * (lower + upper);
    } else {
      const double e = b.exponents[at];
      const double cells = std::trunc(v * pow10(-e));
      b.cell_index[at] = to_index(cells);
      b.cell_centre[at] = cells * pow10(e) + b.dy[at];
    }
  }
}

void hkey(i64& key, i64 n, i64 length, const i64* indices) {
  i64 k = 0;
  for (i64 i = 0; i < n; ++i) {
    // Both terms stay far below the integer range: the key is below
    // `length` and an index is reduced before it is added.
    k = (indices[i] % length + 10 * k) % length;
    if (k < 0) k += length;
  }
  key = k + 1;
}

void prim_1(i64& result, i64 base, i64 exponent, i64 modulus) {
  i64 r = 1 % modulus;
  for (i64 k = 0; k < exponent; ++k) r = static_cast<i64>((static_cast<__int128>(r) * base) % modulus);
  result = r;
}

void prim(i64 n, i64& p, i64 lower_bound, i64& err) {
  i64 candidate = n % 2 != 0 ? n : n - 1;
  constexpr i64 kBases[] = {2, 3, 5, 7, 11};
  while (true) {
    if (candidate < lower_bound || candidate < 2) {
      err = 1;
      return;
    }
    i64 d = candidate - 1;
    i64 s = 0;
    while (d > 0 && d % 2 == 0) {
      d /= 2;
      ++s;
    }
    bool prime = true;
    for (const i64 a : kBases) {
      i64 r = 0;
      prim_1(r, a, d, candidate);
      bool passes = r == 1;
      i64 power = d;
      for (i64 j = 0; j < s && !passes; ++j, power *= 2) {
        prim_1(r, a, power, candidate);
        passes = r == candidate - 1;
      }
      if (!passes) {
        prime = false;
        break;
      }
    }
    if (prime) {
      p = candidate;
      return;
    }
    candidate -= 2;
  }
}

void check_hash_entry(Branch& b, i64 key, i64& slot_number, bool& found) {
  found = false;
  if (key < 1 || key > static_cast<i64>(b.hash_table.size())) return;
  i64 s = b.hash_table[static_cast<std::size_t>(key - 1)];
  while (s != 0) {
    const ips::DataSlot& slot = b.slot(s);
    slot_number = slot.number;
    if (slot.owner == b.number && slot.grid_index == b.cell_index) {
      found = true;
      return;
    }
    s = slot.hash_next;
  }
}

void calc_gridpoint_spacing2(Branch& b, const double* point, double* spacing, i64&, i64 n) {
  calc_gridpoint(b, point);
  for (i64 i = 1; i <= n; ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    spacing[2 * n + i - 1] = b.cell_centre[at];
    if (b.discretization == 2) {
      const i64 k = b.cell_index[at];
      const double centre = log_centre(b, i, k);
      spacing[i - 1] = centre - log_centre(b, i, k - 1);
      spacing[n + i - 1] = log_centre(b, i, k + 1) - centre;
    } else {
      spacing[i - 1] = 2.0 * b.dy[at];
      spacing[n + i - 1] = 2.0 * b.dy[at];
    }
    const Axis a = axis_of(b, i);
    const double scale = a.kind == AxisKind::kTemperature ? b.t_max
                         : a.kind == AxisKind::kPressure  ? b.p_max
                                                          : 1.0;
    spacing[i - 1] *= scale;
    spacing[n + i - 1] *= scale;
  }
}

void calc_gridpoint_spacing(i64 branch, const double* point, double* spacing, i64& err) {
  Branch* b = ips::find_branch(branch);
  if (b == nullptr) {
    err = 1;
    return;
  }
  calc_gridpoint_spacing2(*b, point, spacing, err, b->nr_of_axes);
}

void get_hashkey_and_indep_int_var_vals(i64& key, i64* indices, i64 branch, const double* point,
                                        i64& err) {
  Branch* b = ips::find_branch(branch);
  if (b == nullptr) {
    err = 1;
    return;
  }
  calc_gridpoint(*b, point);
  std::copy(b->cell_index.begin(), b->cell_index.end(), indices);
  // Before the slots exist the branch has no buckets.
  key = 0;
  if (b->hash_length > 0) hkey(key, b->nr_of_axes, b->hash_length, b->cell_index.data());
}

}  // namespace vn
