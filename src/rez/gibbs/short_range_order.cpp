// Short-range order: the degree-8 interaction term, which this engine
// refuses, and the quasichemical (Bethe pair) entropy of a binary phase
// with distinguishable bond ends.

#include "rez/gibbs/short_range_order.hpp"

#include <cmath>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr double kFloor = 1.0e-30;
// The bond number Z, stored as -Z in the word that the short-range-order
// dialogue writes.
constexpr i64 kBondNumberWord = phw::kIndependent;

}  // namespace

void gzsrop(const double* /*ysro*/, const double* /*ff*/, double& val, double* dgsro,
            double* d2gsro) {
  val = 0.0;
  for (int k = 0; k < 10; ++k) dgsro[k] = d2gsro[k] = 0.0;
  st2err(1668, "GZSROP", "Illegal call to GZSROP");
}

void gzqce(i64 lokph, i64 ics, Ws w) {
  const i64 sub = w[lokph + phw::kSublattices];
  gsq5.sublattices = w[sub];
  if (w[sub] > 1) {
    st1err(1666, "GZQCE", "TOO MANY SUBLATTICES");
    return;
  }
  if (w[lokph + kBondNumberWord] >= 0) return;
  const double c = -static_cast<double>(w[lokph + kBondNumberWord]) / 2.0;
  // Bond fractions AA, AB, BA, BB (site 1 to site 2).
  double y[4] = {kFloor, kFloor, kFloor, kFloor};
  i64 n = 0;
  for (const i64 con : chain(w, w[sub + sublw::first_constituent(1)])) {
    if (w[con + conw::kWork] < 0) continue;
    if (n == 4) {
      st2err(1667, "GZQCE", "More than 4 constituents in binary quasichemical model!");
      return;
    }
    double v = loadr(constitution::fraction_word(con, ics), w);
    y[n++] = v < kFloor ? kFloor : v;
  }
  gsq5.end(1) = n;
  if (n != gsq5.count) stop_on_inconsistency("GZQCE");
  const double xa1 = y[0] + y[1];
  const double xa2 = y[0] + y[2];
  const double xb1 = y[2] + y[3];
  const double xb2 = y[1] + y[3];
  const double ends[4][2] = {{xa1, xa2}, {xa1, xb2}, {xb1, xa2}, {xb1, xb2}};
  const double points[4] = {xa1, xb1, xa2, xb2};
  const double t = rez508.tp[0];
  double g = 0.0;
  for (int e = 0; e < 4; ++e) {
    const double a = ends[e][0];
    const double b = ends[e][1];
    g += c * y[e] * std::log(y[e] / (a * b)) + 0.5 * points[e] * std::log(points[e]);
    if (e >= n) continue;
    const i64 k = e + 1;
    gsq1(k, 1, 1) = c * (std::log(y[e] / (a * b)) - 1.0) + 0.5 * (std::log(a * b) + 2.0);
    gsq1(k, 1, 2) = gsq1(k, 1, 1) / t;
    gsq2(result_pair(k, k), 1) = c / y[e] - c * (a + b) / (a * b) + 0.5 * (a + b) / (a * b);
  }
  // Pairs of bonds sharing one end: AA-AB (A on site 1), AA-BA (A on site
  // 2), AB-BB (B on site 2), BA-BB (B on site 1); AA-BB and AB-BA share
  // none.
  const struct {
    i64 e, f;
    double shared;
  } shared[4] = {{1, 2, xa1}, {1, 3, xa2}, {2, 4, xb2}, {3, 4, xb1}};
  for (const auto& p : shared) {
    if (p.f <= n) gsq2(result_pair(p.e, p.f), 1) = (0.5 - c) / p.shared;
  }
  if (n >= 4) {
    gsq2(result_pair(1, 4), 1) = 0.0;
    gsq2(result_pair(2, 3), 1) = 0.0;
  }
  gsq0(1, 1) = g;
  gsq0(1, 2) = g / t;
  gsq0(1, 3) = 0.0;
}

}  // namespace vn
