// Interaction parameters of the parameter summation (gsqcl).
//
// Every composition-dependent form is written as a function of a few site
// fractions: the series in one variable x (Redlich-Kister, power series),
// the ternary weights and the reciprocal differences. The variable and the
// weights are built as small local functions of the fractions they depend
// on (value, gradient and Hessian over a handful of constituents), so that
// the extrapolated and ionic forms get their derivatives by the chain rule
// without special cases.
//
// gsqcl1 is the values-only form of the same body: its functions go through
// the values-only evaluator, no derivative is formed, and its errors carry
// its own name.

#include "rez/gibbs/interaction_parameters.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "rez/gibbs/outside_services.hpp"
#include "rez/gibbs/parameter_function_values.hpp"
#include "rez/gibbs/parameter_summation.hpp"
#include "rez/gibbs/summation_record.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kSlots = 16;
constexpr double kListSumHigh = 0.999999999999;
constexpr double kListSumLow = 1.0e-12;

// Extrapolation and marker state, kept from one record of a chain to the
// next until the last record of the chain is evaluated.
struct ChainState {
  i64 notrk = 0;    // active marker code
  i64 iqp = 0;      // marker code rounded toward zero to tens
  i64 lokpty0 = 0;  // extrapolation record (or marker with a list) in force
  double sigma = 0.0;
  double denominator = 1.0;
  i64 entries = 0;
  i64 con[kMaxListEntries] = {};
  i64 group[kMaxListEntries] = {};  // 1 A, 2 B, 3 C
};
ChainState chain;

// Which form is running: the full one (gsqcl) or the values-only one
// (gsqcl1), with the texts that differ between them.
struct Flavour {
  bool values_only;
  std::string_view routine;
  std::string_view lytva1;
  std::string_view lytva2;
  std::string_view lyt_compatibility;
  std::string_view never1;
  std::string_view never2;
};
constexpr Flavour kFull{false,
                        "GSQCL",
                        "GSQCL: IMPOSSIBLE LYTVA1",
                        "GSQCL: IMPOSSIBLE LYTVA2",
                        "GSQCL, LYT COMPABILITY ERROR",
                        "NEVER NEVER ERROR 1",
                        " *** NEVER NEVER ERROR 2 "};
constexpr Flavour kValuesOnly{true,
                              "GSQCL1",
                              "GSQCL1: IMPOSSIBLE LYTVA1",
                              "GSQCL1: IMPOSSIBLE LYTVA2",
                              "GSQCL1, LYT COMPABILITY ERROR",
                              "*** NEVER NEVER ERROR 3",
                              " *** NEVER NEVER ERROR 4 "};
const Flavour* how = &kFull;

// No constituent derivatives: the values-only form, or a values-only
// phase calculation.
bool values_only() { return how->values_only || is_true(gzfast.values_only); }

// A function of a few site fractions: value, gradient and Hessian over the
// slots of a shared slot table. Only the slots cleared by clear() are used.
struct Local {
  double val;
  double g[kSlots];
  double h[kSlots][kSlots];
};

// Slot of constituent c in a slot table shared by several functions. Only
// the first m entries of con are ever read.
struct Slots {
  i64 m = 0;
  i64 con[kSlots];
  i64 of(i64 c) {
    for (i64 a = 0; a < m; ++a) {
      if (con[a] == c) return a;
    }
    con[m] = c;
    return m++;
  }
};

// Clears the first m slots of f's gradient and Hessian. Always inlined, so
// that a count known when compiled becomes a few stores.
[[gnu::always_inline]] inline void clear_slots(Local& f, i64 m) {
  for (i64 a = 0; a < m; ++a) {
    f.g[a] = 0.0;
    for (i64 b = 0; b < m; ++b) f.h[a][b] = 0.0;
  }
}

// Clears the value and the first m slots (the others are never read).
// Three slots (a series without a list) and five (a ternary weight) are
// the usual counts.
void clear(Local& f, i64 m = kSlots) {
  f.val = 0.0;
  if (m == 3) {
    clear_slots(f, 3);
  } else if (m == 5) {
    clear_slots(f, 5);
  } else {
    clear_slots(f, m);
  }
}

// The six values of the function in word `word` (0: none) in the result
// order; G functions divided by T unless raw.
void function_values(i64 word, i64 iptype, bool raw, double* out, Ws w) {
  FunctionForm form;
  form.values_only = how->values_only;
  form.result_order = true;
  form.divide_by_t = iptype == ptype::kG && !raw;
  parameter_function_values_in_library(word, form, out, w);
}

// Clears the derivative entries of the first `count` listed constituents.
// A pair's block is the same in either order, so each pair of listed
// constituents is cleared once.
[[gnu::always_inline]] inline void clear_listed(i64 count) {
  for (i64 a = 0; a < count; ++a) {
    const i64 k = gsq4.list[a];
    for (i64 part = 1; part <= 3; ++part) gsq4.d1(k, part) = 0.0;
    for (i64 b = a; b < count; ++b) gsq4.d2(result_pair(k, gsq4.list[b])) = 0.0;
  }
}

// Clears what the previous call left in gsq4, with the usual small numbers
// of listed constituents known when compiled.
void clear_gsq4() {
  for (i64 d = 1; d <= 6; ++d) gsq4.v(d) = 0.0;
  switch (gsq4.count) {
    case 0:
      break;
    case 2:
      clear_listed(2);
      break;
    case 3:
      clear_listed(3);
      break;
    default:
      clear_listed(gsq4.count);
  }
  gsq4.count = 0;
}

// Writes the derivatives of F with respect to the slots' constituents:
// dF/dy = f1[part] * g, d2F = f2 * g g' + f1[0] * h.
void store_derivatives(const Slots& slots, const double* g, const double (*h)[kSlots],
                       const double* f1, double f2) {
  if (values_only()) return;
  for (i64 a = 0; a < slots.m; ++a) {
    const i64 k = slots.con[a];
    if (k <= 0) continue;
    gsq4.list[gsq4.count++] = k;
    for (i64 part = 1; part <= 3; ++part) gsq4.d1(k, part) += f1[part - 1] * g[a];
    for (i64 b = a; b < slots.m; ++b) {
      const i64 l = slots.con[b];
      if (l <= 0) continue;
      gsq4.d2(result_pair(k, l)) += f2 * g[a] * g[b] + f1[0] * h[a][b];
    }
  }
}

// Reads the constituent list of an extrapolation record or a marker into
// the chain state. False with error 1258 for 10 or more entries.
bool read_list(i64 rec, Ws w) {
  const i64 na = w[rec + extw::list_size(1)];
  const i64 nb = w[rec + extw::list_size(2)];
  const i64 nc = w[rec + extw::list_size(3)];
  const i64 ics = rez501.composition_set > 0 ? rez501.composition_set : 1;
  chain.sigma = 0.0;
  chain.denominator = 1.0;
  chain.entries = 0;
  for (i64 e = 1; e <= na + nb + nc; ++e) {
    if (e >= 10) {
      st2err(1258, how->routine, "TOO DEEP TOOP-KOHLER NESTING");
      return false;
    }
    const i64 crec = w[rec + extw::kFirstEntry - 1 + e];
    const double y = crec > 0 ? loadr(constitution::fraction_word(crec, ics), w) : 0.0;
    const i64 c = crec > 0 ? w[crec + conw::kWork] : 0;
    const i64 grp = e <= na ? 1 : (e <= na + nb ? 2 : 3);
    // A bound that takes over makes the sum a constant: the entries so far
    // no longer move it.
    bool bound = false;
    if (grp == 1) {
      bound = chain.sigma + y > kListSumHigh;
      chain.sigma = std::fmin(chain.sigma + y, kListSumHigh);
    } else if (grp == 2) {
      bound = chain.sigma - y < kListSumLow;
      chain.sigma = std::fmax(chain.sigma - y, kListSumLow);
    } else {
      bound = chain.denominator - y < kListSumLow;
      chain.denominator = std::fmax(chain.denominator - y, kListSumLow);
    }
    chain.con[chain.entries] = c;
    chain.group[chain.entries] = grp;
    ++chain.entries;
    if (bound) {
      for (i64 k = 0; k < chain.entries; ++k) {
        if ((chain.group[k] == 3) == (grp == 3)) chain.con[k] = 0;
      }
    }
  }
  chain.lokpty0 = rec;
  return true;
}

void reset_chain() {
  chain.notrk = 0;
  chain.iqp = 0;
  chain.lokpty0 = 0;
  chain.entries = 0;
  chain.sigma = 0.0;
  chain.denominator = 1.0;
}

// x = (N + sigma) / D with the list in force: gradient and Hessian of x
// over the slots from those of N.
void extrapolate(Slots& slots, Local& n, Local& x) {
  clear(x, 3 + chain.entries);
  n.val += chain.sigma;
  for (i64 e = 0; e < chain.entries; ++e) {
    const i64 c = chain.con[e];
    if (c <= 0) continue;
    const i64 a = slots.of(c);
    if (chain.group[e] == 1) n.g[a] += 1.0;
    if (chain.group[e] == 2) n.g[a] -= 1.0;
  }
  const double u = 1.0 / chain.denominator;
  double gu[kSlots] = {};
  for (i64 e = 0; e < chain.entries; ++e) {
    const i64 c = chain.con[e];
    if (c > 0 && chain.group[e] == 3) gu[slots.of(c)] += u * u;
  }
  x.val = n.val * u;
  for (i64 a = 0; a < slots.m; ++a) {
    x.g[a] = u * n.g[a] + n.val * gu[a];
    for (i64 b = 0; b < slots.m; ++b) {
      double hu = 0.0;
      if (gu[a] != 0.0 && gu[b] != 0.0) hu = 2.0 * u * u * u;
      x.h[a][b] = u * n.h[a][b] + n.g[a] * gu[b] + gu[a] * n.g[b] + n.val * hu;
    }
  }
}

// F = sum of L_v x^v over the coefficients 0..degree, with F' (value, T,
// P parts) and F'' (value).
[[gnu::always_inline]] inline void series_body(i64 lokpr, i64 degree, i64 iptype, double x,
                                               double* f, double* f1, double& f2, Ws w) {
  for (int d = 0; d < 6; ++d) f[d] = 0.0;
  f1[0] = f1[1] = f1[2] = 0.0;
  f2 = 0.0;
  double l[6];
  double xpow[kMaxParameterDegree + 1];
  xpow[0] = 1.0;
  for (i64 v = 1; v <= degree && v <= kMaxParameterDegree; ++v) xpow[v] = xpow[v - 1] * x;
  for (i64 v = 0; v <= degree && v <= kMaxParameterDegree; ++v) {
    const double dv = static_cast<double>(v);
    const double xv = xpow[v];
    const double xv1 = v >= 1 ? dv * xpow[v - 1] : 0.0;
    const double xv2 = v >= 2 ? dv * (dv - 1.0) * xpow[v - 2] : 0.0;
    if (w[lokpr + prw::kFunctions + v] == 0) continue;
    function_values(lokpr + prw::kFunctions + v, iptype, false, l, w);
    for (int d = 0; d < 6; ++d) f[d] += l[d] * xv;
    f1[0] += l[0] * xv1;
    f1[1] += l[1] * xv1;
    f1[2] += l[3] * xv1;
    f2 += l[0] * xv2;
  }
}

// series_body with the usual small degrees known when compiled, so that
// its loops unroll.
void series(i64 lokpr, i64 degree, i64 iptype, double x, double* f, double* f1, double& f2,
            Ws w) {
  switch (degree) {
    case 0:
      series_body(lokpr, 0, iptype, x, f, f1, f2, w);
      return;
    case 1:
      series_body(lokpr, 1, iptype, x, f, f1, f2, w);
      return;
    case 2:
      series_body(lokpr, 2, iptype, x, f, f1, f2, w);
      return;
    default:
      series_body(lokpr, degree, iptype, x, f, f1, f2, w);
  }
}

// The series at x: its six values into the value slots of gsq4, its
// derivatives by x into f1 and f2. False, with the error pending, when the
// series fails.
bool series_values(i64 lokpr, i64 degree, i64 iptype, double x, double* f1, double& f2, Ws w) {
  double f[6];
  series(lokpr, degree, iptype, x, f, f1, f2, w);
  if (error_pending()) return false;
  for (i64 d = 1; d <= 6; ++d) gsq4.v(d) = f[d - 1];
  return true;
}

// The value of the series alone, as series() forms it: what the values-only
// form keeps (its functions have no derivative words). `variable` names the
// two series fractions whose difference x is, for the record's recipe
// (null: x is formed otherwise).
double series_value(i64 lokpr, i64 degree, i64 iptype, double x, const SeriesFraction* variable,
                    Ws w) {
  double f = 0.0;
  double l[6];
  double xv = 1.0;
  for (i64 v = 0; v <= degree && v <= kMaxParameterDegree; ++v) {
    if (v >= 1) xv *= x;
    if (w[lokpr + prw::kFunctions + v] == 0) continue;
    function_values(lokpr + prw::kFunctions + v, iptype, false, l, w);
    if (recording_summation()) {
      record_power(xv);
      if (variable != nullptr) {
        record_power_form(0, PowerForm::kSeries, variable, 2, v);
      } else {
        record_recipe_refused();
      }
    }
    f += l[0] * xv;
  }
  return f;
}

std::string phase_name12(Ws w) { return loadc(12, w.at(gsq7.phase_record)); }

// The values-only form of one_variable below: the same variable and series
// without the gradient and Hessian tables, which a grid point never reads.
void one_variable_value(i64 lokpr, i64 iptype, i64 degree, bool extrapolated, i64& iflag,
                        Ws w) {
  const i64 s = gsq8.s1;
  double n = 0.0;
  if (chain.notrk != 0) {
    const bool first = chain.iqp == -10 || chain.iqp == -30;
    if (chain.iqp == -30 || chain.iqp == -40) {
      double fleg[3];
      gzlegr(degree, 0.0, fleg);
      return;
    }
    n = gsq8.y(first ? 0 : 1, s);
  } else {
    const i64 i = gsq8.c(0, s);
    const i64 j = gsq8.c(1, s);
    const double yi = gsq8.y(0, s);
    const double yj = gsq8.y(1, s);
    if (degree > 0 && (i <= 0 || j <= 0)) {
      st2err(1414, how->routine, how->never1);
      return;
    }
    const i64 lyt3 = gzlyt1.vacancy_entry1;
    if (lyt3 > 0) {
      n = (yi - yj) * gsq8.y(0, 2);
    } else if (lyt3 < 0) {
      const double ya = gsq8.y(0, 1);
      if (i == gzlyt1.vacancy) {
        n = yi * ya - yj;
      } else if (j == gzlyt1.vacancy) {
        n = yi - yj * ya;
      } else {
        st2err(1149, how->routine, how->lyt_compatibility);
        return;
      }
    } else {
      n = yi - yj;
    }
  }
  if (!extrapolated && chain.denominator != 1.0) {
    st2err(1149, how->routine, "KOHLER-TOOP ERROR 77");
    return;
  }
  if (extrapolated) {
    // As extrapolate(): x = (N + sigma) / D.
    n = (n + chain.sigma) * (1.0 / chain.denominator);
    iflag = 1;
  }
  if (how->values_only) {
    // The recipe knows the plain difference of the two fractions only.
    const SeriesFraction difference[2] = {{0, s}, {1, s}};
    const bool plain = chain.notrk == 0 && gzlyt1.vacancy_entry1 == 0 && !extrapolated;
    const double f = series_value(lokpr, degree, iptype, n, plain ? difference : nullptr, w);
    if (error_pending()) return;
    if (recording_summation()) record_series_formed();
    gsq4.v(1) = f;
    return;
  }
  double f1[3];
  double f2 = 0.0;
  series_values(lokpr, degree, iptype, n, f1, f2, w);
}

// A number the optimiser cannot see: products with it are formed as
// products, as they are when the factor comes from a table.
[[gnu::always_inline]] inline double opaque(double v) {
  asm("" : "+x"(v));
  return v;
}

// one_variable below for the plain Redlich-Kister series of two distinct
// constituents i and j of one sublattice (no marker, no list, no ionic
// weight): x = y_i - y_j with gradient (1, -1) and no Hessian. The numbers
// are formed by the same operations in the same order as the slot tables
// there form them.
void plain_difference(i64 lokpr, i64 iptype, i64 degree, i64 i, i64 j, double x, Ws w) {
  double f1[3];
  double f2 = 0.0;
  if (!series_values(lokpr, degree, iptype, x, f1, f2, w) || degree == 0) return;
  const double plus = opaque(1.0);
  const double minus = opaque(-1.0);
  const double none = opaque(0.0);
  gsq4.list[gsq4.count++] = i;
  for (i64 part = 1; part <= 3; ++part) gsq4.d1(i, part) += f1[part - 1] * plus;
  gsq4.d2(result_pair(i, i)) += f2 * plus * plus + f1[0] * none;
  gsq4.d2(result_pair(i, j)) += f2 * plus * minus + f1[0] * none;
  gsq4.list[gsq4.count++] = j;
  for (i64 part = 1; part <= 3; ++part) gsq4.d1(j, part) += f1[part - 1] * minus;
  gsq4.d2(result_pair(j, j)) += f2 * minus * minus + f1[0] * none;
}

// The Redlich-Kister series and the power series under a marker.
void one_variable(i64 lokpr, i64 iptype, i64 degree, bool extrapolated, i64& iflag, Ws w) {
  if (values_only()) {
    one_variable_value(lokpr, iptype, degree, extrapolated, iflag, w);
    return;
  }
  const i64 s = gsq8.s1;
  if (chain.notrk == 0 && gzlyt1.vacancy_entry1 == 0 && !extrapolated && chain.denominator == 1.0) {
    const i64 i = gsq8.c(0, s);
    const i64 j = gsq8.c(1, s);
    if (degree == 0 || (i > 0 && j > 0 && i != j)) {
      plain_difference(lokpr, iptype, degree, i, j, gsq8.y(0, s) - gsq8.y(1, s), w);
      return;
    }
  }
  Slots slots;
  Local n;
  Local x;
  // At most the two fractions of the series, one ionic factor and the list.
  clear(n, 3 + chain.entries);
  if (chain.notrk != 0) {
    const bool first = chain.iqp == -10 || chain.iqp == -30;
    const i64 level = first ? 0 : 1;
    if (chain.iqp == -30 || chain.iqp == -40) {
      double fleg[3];
      gzlegr(degree, 0.0, fleg);
      return;
    }
    n.val = gsq8.y(level, s);
    n.g[slots.of(gsq8.c(level, s))] = 1.0;
  } else {
    const i64 i = gsq8.c(0, s);
    const i64 j = gsq8.c(1, s);
    const double yi = gsq8.y(0, s);
    const double yj = gsq8.y(1, s);
    if (degree > 0 && (i <= 0 || j <= 0)) {
      st2err(1414, how->routine, how->never1);
      return;
    }
    const i64 lyt3 = gzlyt1.vacancy_entry1;
    if (lyt3 > 0) {
      // Ionic liquid, cation interaction under a vacancy end member: the
      // difference is weighted by the end member's vacancy fraction.
      const double wv = gsq8.y(0, 2);
      const i64 a = slots.of(i);
      const i64 b = slots.of(j);
      const i64 v = slots.of(gsq8.c(0, 2));
      n.val = (yi - yj) * wv;
      n.g[a] = wv;
      n.g[b] = -wv;
      n.g[v] += yi - yj;
      n.h[a][v] = n.h[v][a] = 1.0;
      n.h[b][v] = n.h[v][b] = -1.0;
    } else if (lyt3 < 0) {
      const double ya = gsq8.y(0, 1);
      const i64 ca = gsq8.c(0, 1);
      const i64 a = slots.of(i);
      const i64 b = slots.of(j);
      const i64 e = slots.of(ca);
      if (i == gzlyt1.vacancy) {
        n.val = yi * ya - yj;
        n.g[a] += ya;
        n.g[e] += yi;
        n.g[b] -= 1.0;
        n.h[a][e] += 1.0;
        n.h[e][a] += 1.0;
      } else if (j == gzlyt1.vacancy) {
        n.val = yi - yj * ya;
        n.g[a] += 1.0;
        n.g[b] -= ya;
        n.g[e] -= yj;
        n.h[b][e] -= 1.0;
        n.h[e][b] -= 1.0;
      } else {
        st2err(1149, how->routine, how->lyt_compatibility);
        return;
      }
    } else {
      n.val = yi - yj;
      if (i > 0) n.g[slots.of(i)] += 1.0;
      if (j > 0) n.g[slots.of(j)] -= 1.0;
    }
  }
  if (!extrapolated && chain.denominator != 1.0) {
    st2err(1149, how->routine, "KOHLER-TOOP ERROR 77");
    return;
  }
  const Local* var = &n;
  if (extrapolated) {
    extrapolate(slots, n, x);
    var = &x;
    iflag = 1;
  }
  double f[6];
  double f1[3];
  double f2 = 0.0;
  series(lokpr, degree, iptype, var->val, f, f1, f2, w);
  if (error_pending()) return;
  for (i64 d = 1; d <= 6; ++d) gsq4.v(d) = f[d - 1];
  if (degree == 0) return;
  store_derivatives(slots, var->g, var->h, f1, f2);
}

// ternary below for the fractions of three distinct constituents without
// the ionic weights: u_m = y_m, whose gradient is 1 for constituent m and
// 0 for the others, and whose Hessian is zero. The numbers are formed by
// the same operations in the same order as the slot tables there form
// them; every Hessian entry takes the same operations there, so it is
// formed once.
void plain_ternary(i64 lokpr, i64 iptype, i64 s, i64 s2, const double* yv, const i64* cv, Ws w) {
  double l[3][6];
  for (int m = 0; m < 3; ++m) function_values(lokpr + prw::kFunctions + m, iptype, false, l[m], w);
  if (error_pending()) return;
  const double total = yv[0] + yv[1] + yv[2];
  const double delta = (1.0 - total) / 3.0;
  for (i64 d = 1; d <= 6; ++d) {
    double f = 0.0;
    for (int m = 0; m < 3; ++m) f += (yv[m] + delta) * l[m][d - 1];
    gsq4.v(d) = f;
  }
  if (recording_summation()) {
    const double weights[3] = {yv[0] + delta, yv[1] + delta, yv[2] + delta};
    record_powers(weights, 3);
    record_series_formed();
    const SeriesFraction fractions[3] = {{0, s}, {1, s}, {2, s2}};
    for (i64 m = 0; m < 3; ++m) {
      record_power_form(2 - m, PowerForm::kTernaryWeight, fractions, 3, m);
    }
  }
  if (values_only()) return;
  const double one = opaque(1.0);
  const double none = opaque(0.0);
  double g[3][3];
  double h = 0.0;
  const int parts[3] = {0, 1, 3};
  for (int part = 0; part < 3; ++part) {
    const int d = parts[part];
    for (int a = 0; a < 3; ++a) g[part][a] = 0.0;
    const double mean = (l[0][d] + l[1][d] + l[2][d]) / 3.0;
    for (int m = 0; m < 3; ++m) {
      for (int a = 0; a < 3; ++a) g[part][a] += (a == m ? one : none) * (l[m][d] - mean);
      if (part == 0) h += none * (l[m][d] - mean);
    }
  }
  for (int a = 0; a < 3; ++a) {
    const i64 k = cv[a];
    gsq4.list[gsq4.count++] = k;
    for (i64 part = 1; part <= 3; ++part) gsq4.d1(k, part) += g[part - 1][a];
    for (int b = a; b < 3; ++b) gsq4.d2(result_pair(k, cv[b])) += h;
  }
}

// Ternary parameter: F = sum of v_m L_m with v_m = u_m + (1 - sum u)/3.
void ternary(i64 lokpr, i64 iptype, i64 degree, Ws w) {
  if (degree != 2) {
    st2err(1257, how->routine,
           "WRONG TERNARY COMPOSITION DEPENDENT PARAMETERS IN " + phase_name12(w));
    return;
  }
  const i64 s = gsq8.s1;
  const i64 s2 = gsq8.s2;
  const double yv[3] = {gsq8.y(0, s), gsq8.y(1, s), gsq8.y(2, s2)};
  const i64 cv[3] = {gsq8.c(0, s), gsq8.c(1, s), gsq8.c(2, s2)};
  if (gzlyt1.vacancy_entry1 == 0 && cv[0] > 0 && cv[1] > 0 && cv[2] > 0 && cv[0] != cv[1] && cv[0] != cv[2] &&
      cv[1] != cv[2]) {
    plain_ternary(lokpr, iptype, s, s2, yv, cv, w);
    return;
  }
  Slots slots;
  Local u[3];
  const i64 used = 5;  // three fractions and the weighting constituents
  for (int m = 0; m < 3; ++m) {
    clear(u[m], used);
    u[m].val = yv[m];
    u[m].g[slots.of(cv[m])] = 1.0;
  }
  const i64 lyt3 = gzlyt1.vacancy_entry1;
  if (lyt3 != 0) {
    // Ionic liquid: fractions weighted by the end member's vacancy fraction
    // w (sublattice 2) or its cation fraction y_a (sublattice 1).
    const bool by_vacancy = lyt3 > 0;
    const int upto = lyt3 > 0 ? (gzlyt1.vacancy_entry2 < 0 ? 2 : 3) : 1;
    const double f = by_vacancy ? gsq8.y(0, 2) : gsq8.y(0, 1);
    const i64 e = slots.of(by_vacancy ? gsq8.c(0, 2) : gsq8.c(0, 1));
    for (int m = 0; m < upto; ++m) {
      const i64 a = slots.of(cv[m]);
      u[m].val = yv[m] * f;
      u[m].g[a] = f;
      u[m].g[e] += yv[m];
      u[m].h[a][e] += 1.0;
      u[m].h[e][a] += 1.0;
    }
  }
  double l[3][6];
  for (int m = 0; m < 3; ++m) function_values(lokpr + prw::kFunctions + m, iptype, false, l[m], w);
  if (error_pending()) return;
  const double total = u[0].val + u[1].val + u[2].val;
  const double delta = (1.0 - total) / 3.0;
  for (i64 d = 1; d <= 6; ++d) {
    double f = 0.0;
    for (int m = 0; m < 3; ++m) f += (u[m].val + delta) * l[m][d - 1];
    gsq4.v(d) = f;
  }
  if (recording_summation()) {
    const double weights[3] = {u[0].val + delta, u[1].val + delta, u[2].val + delta};
    record_powers(weights, 3);
    record_series_formed();
    if (lyt3 != 0) {
      record_recipe_refused();
    } else {
      const SeriesFraction fractions[3] = {{0, s}, {1, s}, {2, s2}};
      for (i64 m = 0; m < 3; ++m) {
        record_power_form(2 - m, PowerForm::kTernaryWeight, fractions, 3, m);
      }
    }
  }
  if (values_only()) return;
  // dF = sum over m of du_m (L_m - mean L), per part. Only the slots in use
  // are read, so only they are cleared.
  double g[3][kSlots];
  double h[kSlots][kSlots];
  for (i64 a = 0; a < slots.m; ++a) {
    for (int part = 0; part < 3; ++part) g[part][a] = 0.0;
    for (i64 b = 0; b < slots.m; ++b) h[a][b] = 0.0;
  }
  const int parts[3] = {0, 1, 3};
  for (int part = 0; part < 3; ++part) {
    const int d = parts[part];
    const double mean = (l[0][d] + l[1][d] + l[2][d]) / 3.0;
    for (int m = 0; m < 3; ++m) {
      for (i64 a = 0; a < slots.m; ++a) {
        g[part][a] += u[m].g[a] * (l[m][d] - mean);
        if (part == 0) {
          for (i64 b = 0; b < slots.m; ++b) h[a][b] += u[m].h[a][b] * (l[m][d] - mean);
        }
      }
    }
  }
  for (i64 a = 0; a < slots.m; ++a) {
    const i64 k = slots.con[a];
    if (k <= 0) continue;
    gsq4.list[gsq4.count++] = k;
    for (i64 part = 1; part <= 3; ++part) gsq4.d1(k, part) += g[part - 1][a];
    for (i64 b = a; b < slots.m; ++b) {
      if (slots.con[b] > 0) gsq4.d2(result_pair(k, slots.con[b])) += h[a][b];
    }
  }
}

// Reciprocal parameter: a series in d1 = y_i - y_j (first interaction's
// sublattice) and d2 = y_k - y_l (second interaction's sublattice).
void reciprocal(i64 lokpr, i64 iptype, i64 degree, Ws w) {
  const i64 lyt3 = gzlyt1.vacancy_entry1;
  if (lyt3 < 0) {
    st2err(1149, how->routine, how->lytva1);
    return;
  }
  if (lyt3 > 0) {
    if (gzlyt1.vacancy_entry2 >= 0) {
      st2err(1149, how->routine, how->lytva2);
      return;
    }
    ternary(lokpr, iptype, degree, w);
    return;
  }
  const i64 s1 = gsq8.s1;
  const i64 s2 = gsq8.s2;
  gsq8.y(1, s2) = gsq8.y(2, s2);
  gsq8.c(1, s2) = gsq8.c(2, s2);
  if (recording_summation()) record_level_copied(2, 1, s2);
  const i64 ci[4] = {gsq8.c(0, s1), gsq8.c(1, s1), gsq8.c(0, s2), gsq8.c(1, s2)};
  const double yi[4] = {gsq8.y(0, s1), gsq8.y(1, s1), gsq8.y(0, s2), gsq8.y(1, s2)};
  for (i64 c : ci) {
    if (c <= 0) {
      st2err(1149, how->routine, how->never2);
      return;
    }
  }
  const double t = rez508.tp[0];
  double f[6] = {};
  double g[3][4] = {};
  double h[4][4] = {};
  if (degree == 8) {
    double ff[6];
    function_values(lokpr + prw::kFunctions + 8, iptype, false, ff, w);
    double val = 0.0;
    double dg[10];
    double d2g[10];
    gzsrop(yi, ff, val, dg, d2g);
    if (error_pending()) return;
  }
  if (degree == 9) {
    const double p = gsq3.p();
    if (p > 0.0) {
      double f9[6];
      function_values(lokpr + prw::kFunctions + 9, iptype, true, f9, w);
      const double q = 1.0 / (std::sqrt(p) * t);
      f[0] += f9[0] * q;
      f[1] += f9[1] * q;
      f[2] += f9[2] * q;
      for (int a = 0; a < 4; ++a) {
        g[0][a] += -f9[0] * q / (2.0 * yi[a]);
        g[1][a] += -f9[1] * q / (2.0 * yi[a]);
        for (int b = 0; b < 4; ++b) {
          h[a][b] += a == b ? 3.0 * f9[0] * q / (4.0 * yi[a] * yi[a])
                            : f9[0] * q / (4.0 * yi[a] * yi[b]);
        }
      }
    }
  }
  const double d1 = yi[0] - yi[1];
  const double d2 = yi[2] - yi[3];
  const i64 top = degree >= 8 ? 7 : degree;
  double f1a[3] = {};
  double f1b[3] = {};
  double f2a = 0.0;
  double f2b = 0.0;
  const int parts[3] = {0, 1, 3};
  for (i64 pos = 0; pos <= top; ++pos) {
    if (w[lokpr + prw::kFunctions + pos] == 0) continue;
    double l[6];
    function_values(lokpr + prw::kFunctions + pos, iptype, false, l, w);
    if (error_pending()) return;
    const bool even = pos % 2 == 0;
    const double d = even ? d1 : d2;
    const double e = even ? static_cast<double>(pos / 2) : static_cast<double>((pos + 1) / 2);
    const double pe = std::pow(d, e);
    const double pe1 = e >= 1.0 ? e * std::pow(d, e - 1.0) : 0.0;
    const double pe2 = e >= 2.0 ? e * (e - 1.0) * std::pow(d, e - 2.0) : 0.0;
    if (recording_summation()) {
      record_power(pe);
      const SeriesFraction first[2] = {{0, s1}, {1, s1}};
      const SeriesFraction second[2] = {{0, s2}, {1, s2}};
      record_power_form(0, PowerForm::kPower, even ? first : second, 2,
                        even ? pos / 2 : (pos + 1) / 2);
    }
    for (int k = 0; k < 6; ++k) f[k] += l[k] * pe;
    for (int part = 0; part < 3; ++part) (even ? f1a : f1b)[part] += l[parts[part]] * pe1;
    (even ? f2a : f2b) += l[0] * pe2;
  }
  for (i64 d = 1; d <= 6; ++d) gsq4.v(d) = f[d - 1];
  // The two special forms add terms of their own to the series.
  if (recording_summation() && degree < 8) record_series_formed();
  if (values_only()) return;
  const double sign[4] = {1.0, -1.0, 1.0, -1.0};
  for (int a = 0; a < 4; ++a) {
    const double* f1 = a < 2 ? f1a : f1b;
    const i64 k = ci[a];
    gsq4.list[gsq4.count++] = k;
    for (i64 part = 1; part <= 3; ++part) {
      gsq4.d1(k, part) += sign[a] * f1[part - 1] + (part < 3 ? g[part - 1][a] : 0.0);
    }
    for (int b = a; b < 4; ++b) {
      double v = h[a][b];
      if ((a < 2) == (b < 2)) v += sign[a] * sign[b] * (a < 2 ? f2a : f2b);
      gsq4.d2(result_pair(k, ci[b])) += v;
    }
  }
}

// The common body of gsqcl and gsqcl1.
void evaluate_parameter(i64& lokpr, i64& iptype, i64& iflag, Ws w) {
  if (recording_summation()) record_parameter_start();
  clear_gsq4();
  iptype = w[lokpr + prw::kType];
  // A record with a constituent list governs the records after it; the
  // next one is evaluated now. False when nothing is to be evaluated.
  auto take_list = [&]() {
    if (!read_list(lokpr, w)) return false;
    if (w[lokpr] <= 0) {
      reset_chain();
      return false;
    }
    lokpr = w[lokpr];
    iptype = w[lokpr + prw::kType];
    return true;
  };
  if (iptype == kExtrapolationRecord && chain.notrk == 0) {
    if (!take_list()) return;
  } else if (iptype <= -10 && iptype >= -41) {
    if (gzlyt1.vacancy_entry1 != 0) {
      st2err(1258, how->routine, "ILLEGAL TO USE LEGENDREA FOR IONIC LIQUID");
      return;
    }
    chain.notrk = iptype;
    chain.iqp = (iptype / 10) * 10;
    if (iptype % 10 != -1) {
      if (w[lokpr] <= 0) reset_chain();
      return;
    }
    if (!take_list()) return;
  }
  const bool extrapolated = chain.lokpty0 != 0;
  if (chain.notrk != 0 && gzlyt1.vacancy_entry1 != 0) {
    st2err(1258, how->routine, "ILLEGAL TO USE LEGENDREA FOR IONIC LIQUID");
    return;
  }
  const bool last = w[lokpr] <= 0;
  struct ClearAtEnd {
    bool last;
    ~ClearAtEnd() {
      if (last) reset_chain();
    }
  } clear_at_end{last};
  if (iptype < 1 || iptype > 31) {
    st2err(1147, how->routine, "ILLEGAL PROPERTY TYPE");
    return;
  }
  const i64 degree = w[lokpr + prw::kDegree];
  const i64 s1 = gsq8.s1;
  const i64 s2 = gsq8.s2;
  if (chain.notrk != 0) {
    one_variable(lokpr, iptype, degree, extrapolated, iflag, w);
  } else if (degree > 0 && s2 > 0) {
    if (s2 != s1) {
      reciprocal(lokpr, iptype, degree, w);
    } else {
      ternary(lokpr, iptype, degree, w);
    }
  } else if (degree > 0 && s2 < 0) {
    st2err(1148, how->routine, "ILLEGAL COMPOSITION DEPENDENCY");
  } else {
    one_variable(lokpr, iptype, degree, extrapolated, iflag, w);
  }
}

}  // namespace

void gsqcl_reset() { reset_chain(); }

void gsqcl(i64& lokpr, i64& iptype, i64& iflag, Ws w) {
  how = &kFull;
  evaluate_parameter(lokpr, iptype, iflag, w);
}

void gsqcl1(i64& lokpr, i64& iptype, i64& iflag, Ws w) {
  how = &kValuesOnly;
  evaluate_parameter(lokpr, iptype, iflag, w);
  how = &kFull;
  // Only the value is formed: the derivative words are zero.
  for (i64 d = 2; d <= 6; ++d) gsq4.v(d) = 0.0;
}

}  // namespace vn
