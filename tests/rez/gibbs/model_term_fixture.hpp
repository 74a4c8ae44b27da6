// A model term that adds to slot 1 of result arrays, driven by property
// parameters made up in the test: each parameter is a quadratic form in T
// and the site fractions whose exact derivatives the test knows, so that
// the term's columns can be compared with central finite differences of
// its own value (in J/mol) taken through the parameters.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rez/gibbs/models.hpp"
#include "rez/gibbs_fixture.hpp"

namespace vn::testing {

// p(T, y) = c0 + cT T + cTT T^2 + sum_i (d_i + dT_i T) y_i + 1/2 y^T E y,
// plus, for a parameter that varies with P, cP P + cTP T P + dP_i y_i P.
struct MadeUpParameter {
  i64 slot = 0;
  double c0 = 0.0, ct = 0.0, ctt = 0.0;
  std::vector<double> d = {}, dt = {};
  std::vector<std::vector<double>> e = {};
  double cp = 0.0, ctp = 0.0;
  std::vector<double> dp = {};

  double value(double t, const std::vector<double>& y, double p = 0.0) const {
    double v = c0 + ct * t + ctt * t * t + (cp + ctp * t) * p;
    for (std::size_t i = 0; i < dp.size(); ++i) v += dp[i] * y[i] * p;
    for (std::size_t i = 0; i < d.size(); ++i) v += (d[i] + dt[i] * t) * y[i];
    for (std::size_t i = 0; i < e.size(); ++i) {
      for (std::size_t j = 0; j < e.size(); ++j) v += 0.5 * e[i][j] * y[i] * y[j];
    }
    return v;
  }
  double dy(double t, const std::vector<double>& y, std::size_t i, double p = 0.0) const {
    double v = d.empty() ? 0.0 : d[i] + dt[i] * t;
    if (!dp.empty()) v += dp[i] * p;
    for (std::size_t j = 0; j < e.size(); ++j) v += e[i][j] * y[j];
    return v;
  }
};

// The arrays of one evaluation, sized for n constituents.
struct TermArrays {
  std::vector<double> q0 = std::vector<double>(kPropertySlots * 6, 0.0);
  std::vector<double> q1;
  std::vector<double> q2;
  ResultView view;
  explicit TermArrays(i64 n)
      : q1(static_cast<std::size_t>((n > 0 ? n : 1) * kPropertySlots * 3), 0.0),
        q2(static_cast<std::size_t>((n > 0 ? n * (n + 1) / 2 : 1) * kPropertySlots), 0.0) {
    view.q0 = q0.data();
    view.q1 = q1.data();
    view.q2 = q2.data();
    view.n = n;
    view.first = n > 0;
    view.second = n > 0;
  }
};

using ModelTerm = std::function<void(const ResultView&, Ws)>;

class ModelTermTest : public GibbsTest {
 protected:
  std::vector<MadeUpParameter> params;

  // Evaluates the term at (t, p, y) into fresh arrays.
  TermArrays evaluate(const ModelTerm& term, double t, double p, const std::vector<double>& y) {
    set_tp(t, p);
    const i64 n = static_cast<i64>(y.size());
    TermArrays a(n);
    for (const MadeUpParameter& par : params) {
      const ResultView& r = a.view;
      r.c0(par.slot, 1) = par.value(t, y, p);
      r.c0(par.slot, 4) = par.cp + par.ctp * t;
      for (std::size_t i = 0; i < par.dp.size(); ++i) r.c0(par.slot, 4) += par.dp[i] * y[i];
      r.c0(par.slot, 5) = par.ctp;
      r.c0(par.slot, 2) = par.ct + 2.0 * par.ctt * t + par.ctp * p;
      for (std::size_t i = 0; i < par.dt.size(); ++i) r.c0(par.slot, 2) += par.dt[i] * y[i];
      r.c0(par.slot, 3) = 2.0 * par.ctt;
      for (i64 i = 1; i <= n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        r.c1(i, par.slot, 1) = par.dy(t, y, k, p);
        r.c1(i, par.slot, 2) = par.dt.empty() ? 0.0 : par.dt[k];
        r.c1(i, par.slot, 3) = par.dp.empty() ? 0.0 : par.dp[k];
        for (i64 j = i; j <= n; ++j) {
          r.c2(result_pair(i, j), par.slot) =
              par.e.empty() ? 0.0 : par.e[k][static_cast<std::size_t>(j - 1)];
        }
      }
    }
    term(a.view, w);
    return a;
  }

  // Every column of slot 1 against central differences of the columns it
  // derives from (each taken in J, that is times R T).
  void check_derivatives(const ModelTerm& term, double t, double p, std::vector<double> y,
                         double rel = 1e-6) {
    const double ht = 1e-3 * t;
    const double hp = 1e-4 * std::fabs(p - 100000.0) + 10.0;
    const double hy = 1e-5;
    auto rt = [](double temp) { return kR * temp; };
    TermArrays at = evaluate(term, t, p, y);
    ASSERT_EQ(code(), 0) << message();
    const ResultView& r = at.view;
    auto col = [&](double temp, double pres, const std::vector<double>& yy, int c) {
      TermArrays a = evaluate(term, temp, pres, yy);
      return a.view.c0(1, c) * rt(temp);
    };
    auto near = [&](double got, double want, const std::string& what) {
      const double scale = std::fabs(want) + std::fabs(got) + 1e-9;
      EXPECT_LE(std::fabs(got - want), rel * scale + 1e-7) << what << ": " << got << " vs " << want;
    };
    auto dt = [&](int c) { return (col(t + ht, p, y, c) - col(t - ht, p, y, c)) / (2 * ht); };
    auto dp = [&](int c) { return (col(t, p + hp, y, c) - col(t, p - hp, y, c)) / (2 * hp); };
    near(r.c0(1, 2) * rt(t), dt(1), "dG/dT");
    near(r.c0(1, 3) * rt(t), dt(2), "d2G/dT2");
    near(r.c0(1, 4) * rt(t), dp(1), "dG/dP");
    near(r.c0(1, 5) * rt(t), dt(4), "d2G/dTdP");
    near(r.c0(1, 6) * rt(t), dp(4), "d2G/dP2");
    const i64 n = static_cast<i64>(y.size());
    for (i64 i = 1; i <= n; ++i) {
      std::vector<double> up = y, down = y;
      up[static_cast<std::size_t>(i - 1)] += hy;
      down[static_cast<std::size_t>(i - 1)] -= hy;
      TermArrays u = evaluate(term, t, p, up);
      TermArrays d = evaluate(term, t, p, down);
      auto fd = [&](const std::function<double(const ResultView&)>& f) {
        return (f(u.view) - f(d.view)) * rt(t) / (2 * hy);
      };
      const std::string tag = std::to_string(i);
      near(r.c1(i, 1, 1) * rt(t), fd([](const ResultView& v) { return v.c0(1, 1); }), "dG/dy" + tag);
      near(r.c1(i, 1, 2) * rt(t), fd([](const ResultView& v) { return v.c0(1, 2); }), "d2G/dTdy" + tag);
      near(r.c1(i, 1, 3) * rt(t), fd([](const ResultView& v) { return v.c0(1, 4); }), "dV/dy" + tag);
      for (i64 j = 1; j <= n; ++j) {
        near(r.c2(result_pair(i, j), 1) * rt(t),
             fd([j](const ResultView& v) { return v.c1(j, 1, 1); }),
             "d2G/dy" + tag + "dy" + std::to_string(j));
      }
    }
  }
};

}  // namespace vn::testing
