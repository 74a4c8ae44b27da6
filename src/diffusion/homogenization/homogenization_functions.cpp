// The homogenization functions of the flux formulas' transport
// coefficients.
#include "diffusion/homogenization/homogenization_functions.hpp"

#include <cmath>

#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::string_view kChooseAnother = "CHOOSE ANOTHER HOMOGENIZATION FUNCTION";

struct Phases {
  i64 m, n;
  const i64* included;
  const double* w;
  const double* values;
  double v(i64 k, i64 p) const { return values[(p - 1) * n + (k - 1)]; }
  double weight(i64 p) const { return w[p - 1]; }
  bool in(i64 p) const { return included[p - 1] == 1; }
};

void say(std::string_view first, std::string_view second = {}) {
  if (second.empty()) {
    logtofileandfirelogevent(output_unit(), list_directed({first}));
  } else {
    logtofileandfirelogevent(output_unit(), list_directed({first, second}));
  }
}

// Hashin-Shtrikman value of element k with reference phase r.
double hashin_shtrikman(const Phases& ph, i64 k, i64 r) {
  const double vr = ph.v(k, r);
  const double a = 1.0 / (3.0 * vr);
  double sum = 0.0;
  for (i64 j = 1; j <= ph.m; ++j) {
    const double vj = ph.v(k, j);
    if (j == r || ph.weight(j) <= 0.0 || vj == vr) continue;
    sum += ph.weight(j) / (1.0 / (vj - vr) + a);
  }
  return vr + sum / (1.0 - a * sum);
}

// The first (included) phase with a positive weight, 0 for none.
i64 first_weighted(const Phases& ph, bool only_included) {
  for (i64 p = 1; p <= ph.m; ++p)
    if ((!only_included || ph.in(p)) && ph.weight(p) > 0.0) return p;
  return 0;
}

// The reference phase of element k for functions 1, 2, 9 and 10: from the
// first weighted phase on, every later candidate with a strictly smaller
// (larger) value takes over, whatever its weight.
i64 extreme_phase(const Phases& ph, i64 k, bool larger, bool only_included) {
  i64 r = first_weighted(ph, only_included);
  if (r == 0) return 0;
  for (i64 p = r + 1; p <= ph.m; ++p) {
    if (only_included && !ph.in(p)) continue;
    if (larger ? ph.v(k, p) > ph.v(k, r) : ph.v(k, p) < ph.v(k, r)) r = p;
  }
  return r;
}

// The phase with the largest weight (the earliest among equals).
i64 majority_phase(const Phases& ph, bool only_included) {
  i64 r = first_weighted(ph, only_included);
  if (r == 0) return 0;
  for (i64 p = r + 1; p <= ph.m; ++p)
    if ((!only_included || ph.in(p)) && ph.weight(p) > ph.weight(r)) r = p;
  return r;
}

void zero(const Phases& ph, double* result) {
  for (i64 k = 1; k <= ph.n; ++k) result[k - 1] = 0.0;
}

// Functions 1, 2, 9, 10.
bool bound_by_extreme(const Phases& ph, bool larger, bool only_included, double* result,
                      bool report, std::string_view message) {
  if (only_included && first_weighted(ph, true) == 0) {
    zero(ph, result);
    return true;
  }
  for (i64 k = 1; k <= ph.n; ++k) {
    const i64 r = extreme_phase(ph, k, larger, only_included);
    if (r == 0 || ph.v(k, r) <= 0.0) {
      if (report) say(message, kChooseAnother);
      return false;
    }
    result[k - 1] = hashin_shtrikman(ph, k, r);
  }
  return true;
}

// Functions 3, 4, 11, 12: one reference phase for all elements.
bool bound_by_phase(const Phases& ph, i64 r, double* result, bool report, bool message) {
  if (r < 1 || r > ph.m) return false;
  for (i64 k = 1; k <= ph.n; ++k) {
    if (ph.v(k, r) == 0.0) {
      if (report && message) say("DIVISION BY ZERO. ", kChooseAnother);
      return false;
    }
    result[k - 1] = hashin_shtrikman(ph, k, r);
  }
  return true;
}

// Functions 6 and 14.
bool inverse_mixture(const Phases& ph, bool only_included, double* result, bool report) {
  for (i64 k = 1; k <= ph.n; ++k) {
    double sum = 0.0;
    for (i64 p = 1; p <= ph.m; ++p) {
      if (only_included && !ph.in(p)) continue;
      if (ph.v(k, p) == 0.0) {
        if (report) {
          say(only_included ? "DIVSION BY ZERO. " : "DIVISION BY ZERO");
          say(kChooseAnother);
        }
        return false;
      }
      sum += ph.weight(p) / ph.v(k, p);
    }
    // No phase (or no included phase) leaves nothing to invert.
    if (sum == 0.0) return false;
    result[k - 1] = 1.0 / sum;
  }
  return true;
}

void mixture(const Phases& ph, bool only_included, double* result) {
  for (i64 k = 1; k <= ph.n; ++k) {
    double sum = 0.0;
    for (i64 p = 1; p <= ph.m; ++p)
      if (!only_included || ph.in(p)) sum += ph.weight(p) * ph.v(k, p);
    result[k - 1] = sum;
  }
}

bool labyrinth(const Phases& ph, i64 q, int power, double* result) {
  if (q < 1 || q > ph.m) return false;
  for (i64 k = 1; k <= ph.n; ++k)
    result[k - 1] = ph.v(k, q) * (power == 1 ? ph.weight(q) : ph.weight(q) * ph.weight(q));
  return true;
}

void logarithmic(const Phases& ph, i64 e, double* result) {
  double s = 0.0;
  for (i64 q = 1; q <= ph.m; ++q) s += std::pow(ph.weight(q), static_cast<double>(e));
  for (i64 k = 1; k <= ph.n; ++k) {
    double sum = 0.0;
    bool any = false;
    for (i64 p = 1; p <= ph.m; ++p) {
      if (ph.v(k, p) <= 1.0e-30) continue;
      sum += std::pow(ph.weight(p), static_cast<double>(e)) / s * std::log(ph.v(k, p));
      any = true;
    }
    result[k - 1] = any ? std::exp(sum) : 1.0;
  }
}

bool evaluate(i64 function, i64 parameter, const Phases& ph, double* result, bool report) {
  constexpr std::string_view kNonePhase = "DIFFUSION NONE PHASE PRESENT. ";
  constexpr std::string_view kDivision = "DIVISION BY ZERO. ";
  switch (function) {
    case 1:
      return bound_by_extreme(ph, false, false, result, report, kNonePhase);
    case 2:
      return bound_by_extreme(ph, true, false, result, report, kNonePhase);
    case 3:
    case 11:
      return bound_by_phase(ph, parameter, result, report, true);
    case 4:
      return bound_by_phase(ph, majority_phase(ph, false), result, report, false);
    case 5:
    case 17:
      mixture(ph, false, result);
      return true;
    case 6:
      return inverse_mixture(ph, false, result, report);
    case 7:
      return labyrinth(ph, parameter, 1, result);
    case 8:
      return labyrinth(ph, parameter, 2, result);
    case 9:
      return bound_by_extreme(ph, false, true, result, report, kDivision);
    case 10:
      return bound_by_extreme(ph, true, true, result, report, kDivision);
    case 12: {
      const i64 r = majority_phase(ph, true);
      if (r == 0) {
        zero(ph, result);
        return true;
      }
      return bound_by_phase(ph, r, result, report, false);
    }
    case 13:
      mixture(ph, true, result);
      return true;
    case 14:
      return inverse_mixture(ph, true, result, report);
    case 15:
      logarithmic(ph, parameter, result);
      return true;
    default:
      return true;  // 16 and numbers outside 1..17: nothing
  }
}

}  // namespace

void mrxeffmob2(i64 function, i64 parameter, const i64* included, i64 m, i64 n, i64& error,
                const double* weights, const double* values, double* result, bool report) {
  error = 0;
  const Phases ph{m, n, included, weights, values};
  if (!evaluate(function, parameter, ph, result, report)) error = 1;
}

void mrxeffmob(i64 function, i64 parameter, const i64* included, i64 m, i64 n, i64& error,
               const double* weights, const double* values, double* result) {
  mrxeffmob2(function, parameter, included, m, n, error, weights, values, result, true);
}

void homogenization_function(i64 function, i64 parameter, i64 m, i64 n, const i64* included,
                             const double* weights, const double* values, double* result,
                             bool report, i64& error) {
  mrxeffmob2(function, parameter, included, m, n, error, weights, values, result, report);
}

}  // namespace vn
