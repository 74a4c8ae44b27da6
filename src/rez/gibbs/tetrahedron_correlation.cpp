// The binary fcc tetrahedron with correlation variables. Configuration c
// (1-16) puts B on site t when binary digit 4 - t of c - 1 is set (site 1
// the most significant digit). Its probability is the product of the point
// fractions of its sites, shifted by the correlation variables e1, e2, e3;
// the corrections of all 16 add up to zero, and every bond probability is
// shifted by -/+ (e1 + e2 + 2 e3). The fixed energy is -100/T (in RT) per
// unlike bond.
//
// Variables 1-8 are the point fractions (A then B on sites 1 to 4), 9-11
// the correlation variables.

#include "rez/gibbs/tetrahedron_correlation.hpp"

#include <cmath>

#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr int kVariables = 11;
constexpr int kPacked = kVariables * (kVariables + 1) / 2;
constexpr int kConfigurations = 16;
constexpr double kFloor = 1.0e-30;
constexpr double kSumTolerance = 1.0e-14;
constexpr double kBondEnergy = -100.0;
// The correlation fraction y gives e = 0.01 (10 y - 1).
constexpr double kCorrelationMultiplier = 10.0;
constexpr double kCorrelationScale = 0.01;

// Work tables of the last evaluation.
struct Work {
  double cf[kConfigurations] = {};
  double dcf[kConfigurations * kVariables] = {};
  double d2cf[kConfigurations * kPacked] = {};
  double ds[kVariables] = {};
};
Work work;

// Packed index (0-based) of the variables i, j (0-based).
int pk(int i, int j) { return i <= j ? i + j * (j + 1) / 2 : j + i * (i + 1) / 2; }

bool holds_b(int c, int site) { return ((c >> (4 - site)) & 1) != 0; }
int b_count(int c) {
  int n = 0;
  for (int t = 1; t <= 4; ++t) n += holds_b(c, t) ? 1 : 0;
  return n;
}
// The variable of site t holding A or B.
int point_variable(int t, bool b) { return 2 * (t - 1) + (b ? 1 : 0); }

// The constant derivatives of the correction of a configuration with
// respect to e1, e2, e3.
void correction(int c, double* de) {
  de[0] = de[1] = de[2] = 0.0;
  switch (b_count(c)) {
    case 0:
      de[0] = -6.0;
      break;
    case 4:
      de[1] = -6.0;
      break;
    case 1:
      de[0] = 3.0;
      de[2] = -3.0;
      break;
    case 3:
      de[1] = 3.0;
      de[2] = -3.0;
      break;
    default:
      de[0] = -1.0;
      de[1] = -1.0;
      de[2] = 4.0;
      break;
  }
}

void write_sum_error(const char* text, double sum) {
  write_list(output_unit(), {text, sum});
}

double xlogx(double x) { return x * std::log(x); }

}  // namespace

void scvmtb(const double* x, const double* e, double& s, double* dg, double* d2g, double* cf,
            double* dcf, double* d2cf, i64& flag) {
  for (int i = 0; i < kVariables; ++i) dg[i] = 0.0;
  for (int i = 0; i < kPacked; ++i) d2g[i] = 0.0;
  for (int i = 0; i < kConfigurations * kVariables; ++i) dcf[i] = 0.0;
  for (int i = 0; i < kConfigurations * kPacked; ++i) d2cf[i] = 0.0;
  double sum = 0.0;
  for (int c = 0; c < kConfigurations; ++c) {
    double p = 1.0;
    for (int t = 1; t <= 4; ++t) p *= x[point_variable(t, holds_b(c, t))];
    cf[c] = p;
    sum += p;
    for (int t = 1; t <= 4; ++t) {
      double d = 1.0;
      for (int u = 1; u <= 4; ++u) {
        if (u != t) d *= x[point_variable(u, holds_b(c, u))];
      }
      dcf[c * kVariables + point_variable(t, holds_b(c, t))] = d;
      for (int u = t + 1; u <= 4; ++u) {
        double d2 = 1.0;
        for (int r = 1; r <= 4; ++r) {
          if (r != t && r != u) d2 *= x[point_variable(r, holds_b(c, r))];
        }
        d2cf[c * kPacked + pk(point_variable(t, holds_b(c, t)), point_variable(u, holds_b(c, u)))] =
            d2;
      }
    }
  }
  if (std::fabs(sum - 1.0) > kSumTolerance) write_sum_error("cfsum error 1", sum);
  sum = 0.0;
  for (int c = 0; c < kConfigurations; ++c) {
    double de[3];
    correction(c, de);
    cf[c] += de[0] * e[0] + de[1] * e[1] + de[2] * e[2];
    double sign = 1.0;
    if (cf[c] < kFloor) {
      cf[c] = kFloor;
      sign = -1.0;
    }
    for (int k = 0; k < 3; ++k) dcf[c * kVariables + 8 + k] = sign * de[k];
    sum += cf[c];
  }
  if (std::fabs(sum - 1.0) > kSumTolerance) write_sum_error("cfsum error 2", sum);
  flag = 0;
  sum = 0.0;
  for (int c = 0; c < kConfigurations; ++c) {
    if (cf[c] < 0.0) {
      cf[c] = kFloor;
      flag = 1;
    }
    sum += cf[c];
  }
  if (flag == 1) {
    for (int c = 0; c < kConfigurations; ++c) cf[c] /= sum;
  }
  // Cluster term.
  double cluster = 0.0;
  for (int c = 0; c < kConfigurations; ++c) {
    const double l = std::log(cf[c]) + 1.0;
    cluster += 2.0 * xlogx(cf[c]);
    const double* d1 = dcf + c * kVariables;
    for (int i = 0; i < kVariables; ++i) {
      dg[i] += 2.0 * l * d1[i];
      for (int j = i; j < kVariables; ++j) {
        d2g[pk(i, j)] += 2.0 * l * d2cf[c * kPacked + pk(i, j)] + 2.0 * d1[i] * d1[j] / cf[c];
      }
    }
  }
  // Bond term: for each bond (v, w) the four pair probabilities.
  double bond = 0.0;
  const double dd[3] = {1.0, 1.0, 2.0};
  const double shift = e[0] + e[1] + 2.0 * e[2];
  for (int v = 1; v <= 4; ++v) {
    for (int u = v + 1; u <= 4; ++u) {
      for (int k = 0; k < 4; ++k) {
        const bool bv = k >= 2;
        const bool bu = (k & 1) != 0;
        const double sign = bv == bu ? -1.0 : 1.0;
        const int iv = point_variable(v, bv);
        const int iu = point_variable(u, bu);
        double y = x[iv] * x[iu] + sign * shift;
        if (y < 0.0) y = kFloor;
        double g[kVariables] = {};
        g[iv] = x[iu];
        g[iu] = x[iv];
        for (int m = 0; m < 3; ++m) g[8 + m] = sign * dd[m];
        const double l = std::log(y) + 1.0;
        bond += xlogx(y);
        for (int i = 0; i < kVariables; ++i) {
          dg[i] -= l * g[i];
          for (int j = i; j < kVariables; ++j) d2g[pk(i, j)] -= g[i] * g[j] / y;
        }
        d2g[pk(iv, iu)] -= l;
      }
    }
  }
  // Point term.
  double point = 0.0;
  for (int i = 0; i < 8; ++i) {
    point += 1.25 * xlogx(x[i]);
    dg[i] += 1.25 * (1.0 + std::log(x[i]));
    d2g[pk(i, i)] += 1.25 / x[i];
  }
  s = cluster - bond + point;
  write_list(output_unit(), {s, dg[0], dg[1], dg[2], dg[3], dg[4], dg[5], dg[6], dg[7], dg[8], dg[9],
                         dg[10]});
}

void gcvmtb(const double* x, const double* e, double t, double* g, double* dg, double* d2g,
            i64& flag) {
  double energy[kConfigurations];
  const double u = kBondEnergy / t;
  for (int c = 0; c < kConfigurations; ++c) {
    const int nb = b_count(c);
    energy[c] = (nb == 0 || nb == 4) ? 0.0 : (nb == 2 ? 4.0 * u : 3.0 * u);
  }
  double s = 0.0;
  scvmtb(x, e, s, dg, d2g, work.cf, work.dcf, work.d2cf, flag);
  flag = 0;
  for (int i = 0; i < kVariables; ++i) work.ds[i] = dg[i];
  double total = 0.0;
  for (int c = 0; c < kConfigurations; ++c) {
    total += energy[c] * work.cf[c];
    for (int i = 0; i < kVariables; ++i) {
      dg[i] += energy[c] * work.dcf[c * kVariables + i];
      for (int j = i; j < kVariables; ++j) {
        d2g[pk(i, j)] += energy[c] * work.d2cf[c * kPacked + pk(i, j)];
      }
    }
  }
  g[0] = total + s;
  g[1] = s / t;
}

const double* cvm_entropy_derivatives() { return work.ds; }

void gzcvm8(i64 lokph, i64 ics, Ws w) {
  const i64 sub = w[lokph + phw::kSublattices];
  const i64 ns = w[sub];
  if (ns != 5) {
    st2err(1784, "GZCVM8", "MODEL ERROR 1");
    return;
  }
  // The layout is checked before any variable is filled.
  const i64 expected[5] = {2, 2, 2, 2, 4};
  for (i64 s = 1; s <= 5; ++s) {
    i64 count = 0;
    for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) count += w[con + conw::kWork] < 0 ? 0 : 1;
    if (count != expected[s - 1]) {
      st2err(1785, "GZCVM8", "MODEL ERROR 2");
      return;
    }
  }
  gsq5.sublattices = 5;
  double x[8];
  double e[4];
  double y[12];
  i64 n = 0;
  for (i64 s = 1; s <= 5; ++s) {
    for (const i64 con : chain(w, w[sub + sublw::first_constituent(s)])) {
      if (w[con + conw::kWork] < 0) continue;
      double v = loadr(constitution::fraction_word(con, ics), w);
      if (v < kFloor) v = kFloor;
      y[n] = v;
      if (s <= 4) {
        x[n] = v;
      } else {
        e[n - 8] = kCorrelationScale * (kCorrelationMultiplier * v - 1.0);
      }
      ++n;
    }
    gsq5.end(s) = n;
  }
  const double t = rez508.tp[0];
  double g[2];
  double dg[kVariables];
  double d2g[kPacked];
  i64 flag = 0;
  gcvmtb(x, e, t, g, dg, d2g, flag);
  gsq0(1, 1) = g[0];
  gsq0(1, 2) = g[1];
  auto f = [](int i) { return i < 8 ? 1.0 : kCorrelationScale * kCorrelationMultiplier; };
  // The fixed bond energy does not depend on T (in J): the T-derivative of
  // a partial comes from the entropy alone.
  const double* ds = cvm_entropy_derivatives();
  for (int i = 0; i < kVariables; ++i) {
    gsq1(i + 1, 1, 1) = dg[i] * f(i);
    gsq1(i + 1, 1, 2) = ds[i] * f(i) / t;
    for (int j = i; j < kVariables; ++j) {
      gsq2(result_pair(i + 1, j + 1), 1) = d2g[pk(i, j)] * f(i) * f(j);
    }
  }
  gsq1(12, 1, 1) = 1.0 + std::log(y[11]);
  gsq2(result_pair(12, 12), 1) = 1.0 / y[11];
}

}  // namespace vn
