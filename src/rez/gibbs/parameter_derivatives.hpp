// Adding a model term to property slot 1 of the engine's result arrays from
// the term's exact partial derivatives.
//
// A term G (J/mol) is written as a function of T, P and a few property
// parameters of the phase (V0, VA, THETA ...), and evaluated on a Jet whose
// variable 0 is T, variable 1 is P and variables 2, 3 ... are the
// parameters. The parameters in turn depend on T (columns 2 and 3 of their
// slot) and on the site fractions (their gsq1 and gsq2 entries); the chain
// rule below turns the partials into the columns the engine keeps, each
// divided by RT:
//   gsq0: G, dG/dT, d2G/dT2, dG/dP, d2G/dTdP, d2G/dP2 (total, at fixed y);
//   gsq1: dG/dy_i, d2G/dTdy_i, d2G/dPdy_i;
//   gsq2: d2G/dy_i dy_j.
#pragma once

#include "numerics/second_order_jet.hpp"
#include "rez/data/data.hpp"

namespace vn {

// Views of result arrays in the layouts of gsq0, gsq1 and gsq2 (the
// engine's own, or a local block of the end-member road with no
// constituents).
struct ResultView {
  double* q0 = nullptr;
  double* q1 = nullptr;
  double* q2 = nullptr;
  i64 n = 0;
  // Constituent derivatives at all; second ones; second ones kept only on
  // the diagonal (block k for the pair (k, k), as for an ideal phase).
  bool first = false;
  bool second = false;
  bool diagonal = false;

  double& c0(i64 slot, i64 d) const { return q0[(slot - 1) * 6 + (d - 1)]; }
  double& c1(i64 k, i64 slot, i64 d) const {
    return q1[((k - 1) * kPropertySlots + (slot - 1)) * 3 + (d - 1)];
  }
  double& c2(i64 block, i64 slot) const { return q2[(block - 1) * kPropertySlots + (slot - 1)]; }
};

// The view of the engine's arrays for the phase being calculated (record
// gsq7.phase_record, n from gsq5), with the derivatives its mode asks for.
ResultView engine_results(Ws w);

// How one parameter varies: its property slot, whether its T-derivatives
// (columns 2 and 3) are used, whether its second fraction derivatives are
// used, and whether its P-derivatives (columns 4 to 6, and column 3 of its
// fraction derivatives) are used.
struct ParameterUse {
  i64 slot = 0;
  bool with_t = true;
  bool with_second = true;
  bool with_p = false;
};

// The value of parameter `use` as Jet variable k.
template <int N>
Jet<N> parameter_variable(const ResultView& r, const ParameterUse& use, int k) {
  return Jet<N>::variable(r.c0(use.slot, 1), k);
}

// Adds G (a Jet over T, P and the np parameters in `uses`, variables 2 ..
// np+1; any further variables are ignored) to slot 1 divided by rt. The
// columns are total derivatives along T and P, the parameters following
// them as their uses say.
template <int N>
void add_term(const Jet<N>& g, const ParameterUse* uses, int np, const ResultView& r, double rt) {
  // Path derivatives of every variable: d/dT, d/dP and the second ones.
  double dt[N] = {};
  double dp[N] = {};
  double dtt[N] = {};
  double dtp[N] = {};
  double dpp[N] = {};
  dt[0] = 1.0;
  dp[1] = 1.0;
  for (int k = 0; k < np; ++k) {
    const i64 s = uses[k].slot;
    if (uses[k].with_t) {
      dt[k + 2] = r.c0(s, 2);
      dtt[k + 2] = r.c0(s, 3);
    }
    if (uses[k].with_p) {
      dp[k + 2] = r.c0(s, 4);
      dpp[k + 2] = r.c0(s, 6);
      if (uses[k].with_t) dtp[k + 2] = r.c0(s, 5);
    }
  }
  // Rows of the Hessian along the two paths.
  double row_t[N] = {};
  double row_p[N] = {};
  double g1[6] = {g.v, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (int a = 0; a < N; ++a) {
    for (int b = 0; b < N; ++b) {
      row_t[a] += g.h[a][b] * dt[b];
      row_p[a] += g.h[a][b] * dp[b];
    }
  }
  for (int a = 0; a < N; ++a) {
    g1[1] += g.g[a] * dt[a];
    g1[2] += row_t[a] * dt[a] + g.g[a] * dtt[a];
    g1[3] += g.g[a] * dp[a];
    g1[4] += row_t[a] * dp[a] + g.g[a] * dtp[a];
    g1[5] += row_p[a] * dp[a] + g.g[a] * dpp[a];
  }
  for (int c = 0; c < 6; ++c) r.c0(1, c + 1) += g1[c] / rt;
  if (!r.first || r.n <= 0) return;
  // Per constituent: the fraction derivatives of the parameters.
  auto dy = [&](i64 i, int k) { return r.c1(i, uses[k].slot, 1); };
  for (i64 i = 1; i <= r.n; ++i) {
    double d1 = 0.0;
    double d2 = 0.0;
    double d3 = 0.0;
    for (int k = 0; k < np; ++k) {
      const double p = dy(i, k);
      const int a = k + 2;
      d1 += g.g[a] * p;
      d2 += row_t[a] * p;
      d3 += row_p[a] * p;
      if (uses[k].with_t) d2 += g.g[a] * r.c1(i, uses[k].slot, 2);
      if (uses[k].with_p) d3 += g.g[a] * r.c1(i, uses[k].slot, 3);
    }
    r.c1(i, 1, 1) += d1 / rt;
    r.c1(i, 1, 2) += d2 / rt;
    r.c1(i, 1, 3) += d3 / rt;
  }
  if (!r.second) return;
  double pi[N] = {};
  for (i64 j = 1; j <= r.n; ++j) {
    for (i64 i = r.diagonal ? j : 1; i <= j; ++i) {
      const i64 block = r.diagonal ? j : result_pair(i, j);
      for (int k = 0; k < np; ++k) pi[k] = dy(i, k);
      double s = 0.0;
      for (int k = 0; k < np; ++k) {
        const double pj = dy(j, k);
        if (pj == 0.0) continue;
        for (int l = 0; l < np; ++l) s += g.h[k + 2][l + 2] * pi[l] * pj;
      }
      if (!r.diagonal) {
        for (int k = 0; k < np; ++k) {
          if (uses[k].with_second) s += g.g[k + 2] * r.c2(block, uses[k].slot);
        }
      }
      r.c2(block, 1) += s / rt;
    }
  }
}

// Eliminates an implicit variable: x (variable ix) is defined by F = 0.
// Returns the jet of H along the solution, with x's own entries zero.
template <int N>
Jet<N> along_solution(const Jet<N>& f, const Jet<N>& h, int ix) {
  const double fx = f.g[ix];
  double xa[N] = {};
  for (int a = 0; a < N; ++a) xa[a] = a == ix ? 0.0 : -f.g[a] / fx;
  Jet<N> r(h.v);
  for (int a = 0; a < N; ++a) {
    if (a == ix) continue;
    r.g[a] = h.g[a] + h.g[ix] * xa[a];
  }
  for (int a = 0; a < N; ++a) {
    if (a == ix) continue;
    for (int b = 0; b < N; ++b) {
      if (b == ix) continue;
      const double xab = -(f.h[a][b] + f.h[a][ix] * xa[b] + f.h[b][ix] * xa[a] +
                           f.h[ix][ix] * xa[a] * xa[b]) / fx;
      r.h[a][b] = h.h[a][b] + h.h[a][ix] * xa[b] + h.h[b][ix] * xa[a] +
                  h.h[ix][ix] * xa[a] * xa[b] + h.g[ix] * xab;
    }
  }
  return r;
}

}  // namespace vn
