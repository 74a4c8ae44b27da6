// Central finite differences of a model's slot-1 results: the first and
// second derivatives by the constituent fractions and the temperature
// derivative, each compared with what the model wrote.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"

namespace vn::testing {

// eval(y) runs the model at the fractions y (list order) with the result
// arrays cleared and returns G/RT (slot 1, word 1).
using ModelEval = std::function<double(const std::vector<double>&)>;

struct Analytic {
  double g = 0.0, dgdt = 0.0;
  std::vector<double> d1, d1t;
  std::vector<std::vector<double>> d2;
};

// The model's own results at y: value, T word, first derivatives and the
// full table of second derivatives.
inline Analytic analytic_at(const ModelEval& eval, const std::vector<double>& y) {
  Analytic a;
  a.g = eval(y);
  a.dgdt = gsq0(1, 2);
  const i64 n = static_cast<i64>(y.size());
  a.d2.assign(n, std::vector<double>(n, 0.0));
  for (i64 j = 1; j <= n; ++j) {
    a.d1.push_back(gsq1(j, 1, 1));
    a.d1t.push_back(gsq1(j, 1, 2));
    for (i64 l = 1; l <= n; ++l) a.d2[j - 1][l - 1] = gsq2(result_pair(j, l), 1);
  }
  return a;
}

// Compares the first derivatives (and, when `second`, the second
// derivatives; `diagonal_only` compares only those) with central
// differences of step h.
inline void expect_fraction_derivatives(const ModelEval& eval, const std::vector<double>& y,
                                        bool second, bool diagonal_only = false,
                                        double h = 1e-6, double tol = 1e-6) {
  const Analytic a = analytic_at(eval, y);
  const std::size_t n = y.size();
  for (std::size_t j = 0; j < n; ++j) {
    std::vector<double> up = y, down = y;
    up[j] += h;
    down[j] -= h;
    const double fd = (eval(up) - eval(down)) / (2.0 * h);
    EXPECT_NEAR(a.d1[j], fd, tol * (1.0 + std::fabs(fd))) << "dG/dy" << j + 1;
    if (!second) continue;
    // The gradient at y +- h by the model itself.
    const Analytic au = analytic_at(eval, up);
    const Analytic ad = analytic_at(eval, down);
    for (std::size_t l = 0; l < n; ++l) {
      if (diagonal_only && l != j) continue;
      const double fd2 = (au.d1[l] - ad.d1[l]) / (2.0 * h);
      EXPECT_NEAR(a.d2[j][l], fd2, 1e3 * tol * (1.0 + std::fabs(fd2)))
          << "d2G/dy" << j + 1 << "dy" << l + 1;
    }
  }
}

// The temperature word of G/RT and of its first derivatives: d(RT g)/dT /
// (RT), by central differences of the temperature.
inline void expect_temperature_derivative(const ModelEval& eval, const std::vector<double>& y,
                                          Ws w, double h = 1e-3) {
  const double t = rez508.tp[0];
  const double p = rez508.tp[1];
  auto set_t = [p, w](double tt) {
    const double tp[2] = {tt, p};
    puttp(tp, w);
  };
  const Analytic a = analytic_at(eval, y);
  set_t(t + h);
  const Analytic up = analytic_at(eval, y);
  set_t(t - h);
  const Analytic down = analytic_at(eval, y);
  set_t(t);
  const double fd = ((t + h) * up.g - (t - h) * down.g) / (2.0 * h) / t;
  EXPECT_NEAR(a.dgdt, fd, 1e-7 * (1.0 + std::fabs(fd)));
  for (std::size_t j = 0; j < y.size(); ++j) {
    const double f = ((t + h) * up.d1[j] - (t - h) * down.d1[j]) / (2.0 * h) / t;
    EXPECT_NEAR(a.d1t[j], f, 1e-7 * (1.0 + std::fabs(f))) << j + 1;
  }
  eval(y);
}

}  // namespace vn::testing
