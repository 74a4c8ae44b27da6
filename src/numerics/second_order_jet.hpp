// Forward-mode differentiation to second order: a Jet<N> carries a value,
// its gradient and its (full, symmetric) Hessian with respect to N chosen
// variables. Every operation applies the chain rule exactly, so a formula
// written once for plain doubles (as a template) gives its exact first and
// second partial derivatives when it is evaluated on jets.
//
// A unary function f enters through apply(u, f(u), f'(u), f''(u)):
//   grad = f' grad u,  hess = f' hess u + f'' grad u grad u^T.
#pragma once

#include <cmath>

namespace vn {

template <int N>
struct Jet {
  double v = 0.0;
  double g[N] = {};
  double h[N][N] = {};

  Jet() = default;
  // A constant.
  Jet(double value) : v(value) {}  // NOLINT(google-explicit-constructor)
  // Variable k (0-based) at the value.
  static Jet variable(double value, int k) {
    Jet j(value);
    j.g[k] = 1.0;
    return j;
  }
};

template <int N>
Jet<N> apply(const Jet<N>& u, double f, double f1, double f2) {
  Jet<N> r(f);
  for (int a = 0; a < N; ++a) r.g[a] = f1 * u.g[a];
  for (int a = 0; a < N; ++a) {
    for (int b = 0; b < N; ++b) r.h[a][b] = f1 * u.h[a][b] + f2 * u.g[a] * u.g[b];
  }
  return r;
}

template <int N>
Jet<N> operator+(const Jet<N>& a, const Jet<N>& b) {
  Jet<N> r(a.v + b.v);
  for (int i = 0; i < N; ++i) r.g[i] = a.g[i] + b.g[i];
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) r.h[i][j] = a.h[i][j] + b.h[i][j];
  }
  return r;
}

template <int N>
Jet<N> operator-(const Jet<N>& a) {
  Jet<N> r(-a.v);
  for (int i = 0; i < N; ++i) r.g[i] = -a.g[i];
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) r.h[i][j] = -a.h[i][j];
  }
  return r;
}

template <int N>
Jet<N> operator-(const Jet<N>& a, const Jet<N>& b) {
  return a + (-b);
}

template <int N>
Jet<N> operator*(const Jet<N>& a, const Jet<N>& b) {
  Jet<N> r(a.v * b.v);
  for (int i = 0; i < N; ++i) r.g[i] = a.g[i] * b.v + a.v * b.g[i];
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      r.h[i][j] = a.h[i][j] * b.v + a.v * b.h[i][j] + a.g[i] * b.g[j] + a.g[j] * b.g[i];
    }
  }
  return r;
}

template <int N>
Jet<N> reciprocal(const Jet<N>& u) {
  const double r = 1.0 / u.v;
  return apply(u, r, -r * r, 2.0 * r * r * r);
}

template <int N>
Jet<N> operator/(const Jet<N>& a, const Jet<N>& b) {
  return a * reciprocal(b);
}

template <int N> Jet<N> operator+(const Jet<N>& a, double b) { return a + Jet<N>(b); }
template <int N> Jet<N> operator+(double a, const Jet<N>& b) { return Jet<N>(a) + b; }
template <int N> Jet<N> operator-(const Jet<N>& a, double b) { return a - Jet<N>(b); }
template <int N> Jet<N> operator-(double a, const Jet<N>& b) { return Jet<N>(a) - b; }
template <int N> Jet<N> operator*(const Jet<N>& a, double b) { return apply(a, a.v * b, b, 0.0); }
template <int N> Jet<N> operator*(double a, const Jet<N>& b) { return b * a; }
template <int N> Jet<N> operator/(const Jet<N>& a, double b) { return a * (1.0 / b); }
template <int N> Jet<N> operator/(double a, const Jet<N>& b) { return reciprocal(b) * a; }

template <int N>
Jet<N> exp(const Jet<N>& u) {
  const double e = std::exp(u.v);
  return apply(u, e, e, e);
}

template <int N>
Jet<N> expm1(const Jet<N>& u) {
  const double e = std::exp(u.v);
  return apply(u, std::expm1(u.v), e, e);
}

template <int N>
Jet<N> log(const Jet<N>& u) {
  return apply(u, std::log(u.v), 1.0 / u.v, -1.0 / (u.v * u.v));
}

template <int N>
Jet<N> log1p(const Jet<N>& u) {
  const double d = 1.0 / (1.0 + u.v);
  return apply(u, std::log1p(u.v), d, -d * d);
}

template <int N>
Jet<N> sqrt(const Jet<N>& u) {
  const double s = std::sqrt(u.v);
  return apply(u, s, 0.5 / s, -0.25 / (s * u.v));
}

// u^p for a constant exponent.
template <int N>
Jet<N> pow(const Jet<N>& u, double p) {
  const double f = std::pow(u.v, p);
  return apply(u, f, p * f / u.v, p * (p - 1.0) * f / (u.v * u.v));
}

// u^p with both varying (u > 0).
template <int N>
Jet<N> pow(const Jet<N>& u, const Jet<N>& p) {
  return exp(p * log(u));
}

// The plain forms, so that templates over the number type also take double.
inline double value_of(double x) { return x; }
template <int N>
double value_of(const Jet<N>& x) {
  return x.v;
}

}  // namespace vn
