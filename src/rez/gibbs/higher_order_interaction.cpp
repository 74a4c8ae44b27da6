// A higher-order interaction term W n (y - y^n)/T of one property record,
// for hosts that evaluate it beside the parameter summation.

#include <cmath>

#include "rez/data/data.hpp"
#include "rez/gibbs/einstein_glass_zro2.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

// The gas constant by which the exponent's function is stored.
constexpr double kExponentScale = 8.31451;

// Value of the function in word `word` of property record lokpr at the
// current T and P, with its first T-derivative.
bool function_value(i64 lokpr, i64 word, double& value, double& dt, Ws w) {
  value = dt = 0.0;
  i64 f = w[lokpr + word];
  if (f <= 0) return true;
  gsrsel(f, w);
  if (error_pending()) return false;
  double v[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  gzefun(f, -1, 0, rez508.tp, v, w);
  if (error_pending()) return false;
  value = v[0];
  dt = v[1];
  return true;
}

// Adds W n (y - y^n)/T of the functions in words `first` and first + 1 for
// constituent c of fraction y.
bool add_term(i64 lokpr, i64 first, double y, i64 c, Ws w) {
  double wv = 0.0, wt = 0.0, nv = 0.0, nt = 0.0;
  if (!function_value(lokpr, first, wv, wt, w) || !function_value(lokpr, first + 1, nv, nt, w)) {
    return false;
  }
  const double n = std::floor(kExponentScale * nv + 0.1);
  const double t = rez508.tp[0];
  const double shape = y - std::pow(y, n);
  gsq4.v(1) += wv * n * shape / t;
  gsq4.v(2) += (wt / t - wv / (t * t)) * n * shape;
  if (c >= 1 && c <= kInteractionConstituents) {
    gsq4.d1(c, 0) += wv * n * (1.0 - n * std::pow(y, n - 1.0)) / t;
    gsq4.d1(c, 1) += (wt / t - wv / (t * t)) * n * (1.0 - n * std::pow(y, n - 1.0));
    gsq4.d2(result_pair(c, c)) += -wv * n * n * (n - 1.0) * std::pow(y, n - 2.0) / t;
  }
  return true;
}

}  // namespace

void gzhoch(i64 lokpr, Ws w) {
  const i64 degree = w[lokpr + prw::kDegree];
  if (degree == 2 || degree > 3) {
    st2err(1320, "GZHOCH", "ILLEGAL DEGREE");
    return;
  }
  const i64 s1 = gsq8.s1;
  if (s1 < 1 || s1 > 10) return;
  if (!add_term(lokpr, prw::kFunctions, gsq8.y(1, s1), gsq8.c(1, s1), w)) return;
  if (degree != 3) return;
  const i64 s2 = gsq8.s2;
  if (s2 < 1 || s2 > 10) return;
  add_term(lokpr, prw::kFunctions + 2, gsq8.y(2, s2), gsq8.c(2, s2), w);
}

}  // namespace vn
