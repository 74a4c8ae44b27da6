// The Lebedev rules against the sphere means of monomials computed in the
// test, the published small rules, the order of the orbit points, the
// tables, the angle conversions and the refused arguments.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "precipitation/numerics/lebedev_rules.hpp"
#include "precipitation/numerics/numerics_errors.hpp"
#include "support/error_state.hpp"

namespace vn::testing {
namespace {

struct Rule {
  std::vector<double> x, y, z, w;
};

// The rule of n points, with one sentinel beyond its end.
Rule make_rule(i64 n) {
  const auto size = static_cast<std::size_t>(n + 1);
  Rule r{std::vector<double>(size, 7.0), std::vector<double>(size, 7.0),
         std::vector<double>(size, 7.0), std::vector<double>(size, 7.0)};
  ld_by_order(n, r.x.data(), r.y.data(), r.z.data(), r.w.data());
  return r;
}

// Mean of x^i y^j z^k over the unit sphere for even i, j, k:
// (i-1)!! (j-1)!! (k-1)!! / (i+j+k+1)!!, built up two degrees at a time.
double sphere_mean(int i, int j, int k) {
  double m = 1.0;
  int done_i = 0, done_j = 0, done_k = 0;
  while (done_i < i) { done_i += 2; m *= double(done_i - 1) / double(done_i + done_j + done_k + 1); }
  while (done_j < j) { done_j += 2; m *= double(done_j - 1) / double(done_i + done_j + done_k + 1); }
  while (done_k < k) { done_k += 2; m *= double(done_k - 1) / double(done_i + done_j + done_k + 1); }
  return m;
}

TEST(LebedevRules, EveryHeldRuleIntegratesToItsPrecision) {
  for (i64 rule = 1; rule <= 65; ++rule) {
    if (available_table(rule) != 1) continue;
    const i64 n = order_table(rule);
    const int precision = static_cast<int>(precision_table(rule));
    reserr();
    const Rule r = make_rule(n);
    ASSERT_FALSE(error_pending()) << n;
    const auto un = static_cast<std::size_t>(n);
    EXPECT_EQ(r.w[un], 7.0) << "written past the end of rule " << n;
    long double sum = 0;
    for (std::size_t p = 0; p < un; ++p) {
      EXPECT_NEAR(r.x[p] * r.x[p] + r.y[p] * r.y[p] + r.z[p] * r.z[p], 1.0, 4e-16) << n;
      sum += r.w[p];
    }
    EXPECT_NEAR(double(sum), 1.0, 1e-15) << n;
    // Powers of the coordinates at every point, then every monomial with
    // even exponents i <= j <= k (the rules are invariant under sign
    // changes and permutations, which the odd and permuted cases check).
    const auto np = static_cast<std::size_t>(precision + 1);
    std::vector<double> px(un * np), py(un * np), pz(un * np);
    for (std::size_t p = 0; p < un; ++p) {
      px[p * np] = py[p * np] = pz[p * np] = 1.0;
      for (std::size_t d = 1; d < np; ++d) {
        px[p * np + d] = px[p * np + d - 1] * r.x[p];
        py[p * np + d] = py[p * np + d - 1] * r.y[p];
        pz[p * np + d] = pz[p * np + d - 1] * r.z[p];
      }
    }
    auto quadrature = [&](int i, int j, int k) {
      long double s = 0;
      for (std::size_t p = 0; p < un; ++p) {
        s += (long double)r.w[p] * px[p * np + std::size_t(i)] * py[p * np + std::size_t(j)] * pz[p * np + std::size_t(k)];
      }
      return double(s);
    };
    int worst = 0;
    for (int i = 0; i <= precision; i += 2) {
      for (int j = i; i + j <= precision; j += 2) {
        for (int k = j; i + j + k <= precision; k += 2) {
          const double error = std::fabs(quadrature(i, j, k) - sphere_mean(i, j, k));
          if (error > 1e-14 && worst++ < 3) ADD_FAILURE() << n << ": " << i << " " << j << " " << k << " off by " << error;
        }
      }
    }
    // Permuted and odd monomials.
    const int e = (precision - 1) / 2 / 2 * 2;  // an even exponent with 2e + ... within the precision
    EXPECT_NEAR(quadrature(e, 0, 2), sphere_mean(0, 2, e), 1e-14) << n;
    EXPECT_NEAR(quadrature(2, e, 0), sphere_mean(0, 2, e), 1e-14) << n;
    EXPECT_NEAR(quadrature(1, 0, 0), 0.0, 1e-15) << n;
    EXPECT_NEAR(quadrature(2, 1, 0), 0.0, 1e-15) << n;
    EXPECT_NEAR(quadrature(precision - 2, 1, 1), 0.0, 1e-15) << n;
  }
}

TEST(LebedevRules, PublishedSmallRules) {
  const Rule six = make_rule(6);
  const std::array<std::array<double, 3>, 6> axes{{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
  for (std::size_t p = 0; p < 6; ++p) {
    EXPECT_EQ(six.x[p], axes[p][0]);
    EXPECT_EQ(six.y[p], axes[p][1]);
    EXPECT_EQ(six.z[p], axes[p][2]);
    EXPECT_NEAR(six.w[p], 1.0 / 6.0, 1e-16);
  }
  const Rule fourteen = make_rule(14);
  const double a = 1.0 / std::sqrt(3.0);
  for (std::size_t p = 0; p < 14; ++p) {
    if (p < 6) {
      EXPECT_NEAR(fourteen.w[p], 1.0 / 15.0, 1e-16);
    } else {
      EXPECT_NEAR(fourteen.w[p], 3.0 / 40.0, 1e-16);
      EXPECT_NEAR(std::fabs(fourteen.x[p]), a, 2e-16);
      EXPECT_NEAR(std::fabs(fourteen.y[p]), a, 2e-16);
      EXPECT_NEAR(std::fabs(fourteen.z[p]), a, 2e-16);
    }
  }
  // The cube's corners: the sign of x alternates fastest, then y, then z.
  EXPECT_GT(fourteen.x[6], 0); EXPECT_LT(fourteen.x[7], 0);
  EXPECT_GT(fourteen.y[7], 0); EXPECT_LT(fourteen.y[8], 0);
  EXPECT_GT(fourteen.z[9], 0); EXPECT_LT(fourteen.z[10], 0);
}

TEST(LebedevRules, OrbitPointOrder) {
  std::array<double, 48> x{}, y{}, z{}, w{};
  i64 num = 1;
  double a = 0.6, b = 0.0;
  gen_oh(5, num, a, b, 0.25, x.data(), y.data(), z.data(), w.data());
  EXPECT_EQ(num, 25);
  EXPECT_DOUBLE_EQ(b, 0.8);
  // Four sign variants each of (a,b,0), (b,a,0), (a,0,b), (b,0,a), (0,a,b), (0,b,a).
  const double A = 0.6, B = 0.8;
  const std::array<std::array<double, 3>, 24> expected{{
      {A, B, 0}, {-A, B, 0}, {A, -B, 0}, {-A, -B, 0}, {B, A, 0}, {-B, A, 0}, {B, -A, 0}, {-B, -A, 0},
      {A, 0, B}, {-A, 0, B}, {A, 0, -B}, {-A, 0, -B}, {B, 0, A}, {-B, 0, A}, {B, 0, -A}, {-B, 0, -A},
      {0, A, B}, {0, -A, B}, {0, A, -B}, {0, -A, -B}, {0, B, A}, {0, -B, A}, {0, B, -A}, {0, -B, -A}}};
  for (std::size_t p = 0; p < 24; ++p) {
    EXPECT_DOUBLE_EQ(x[p], expected[p][0]) << p;
    EXPECT_DOUBLE_EQ(y[p], expected[p][1]) << p;
    EXPECT_DOUBLE_EQ(z[p], expected[p][2]) << p;
    EXPECT_EQ(w[p], 0.25);
  }
  num = 0;
  a = 0.48;
  b = 0.36;
  gen_oh(6, num, a, b, 1.0, x.data(), y.data(), z.data(), w.data());
  EXPECT_EQ(num, 48);
  // Blocks (a,b,c), (a,c,b), (b,a,c), (b,c,a), (c,a,b), (c,b,a); c = 0.8.
  EXPECT_DOUBLE_EQ(z[0], 0.8);
  EXPECT_DOUBLE_EQ(y[8], 0.8);
  EXPECT_DOUBLE_EQ(x[16], 0.36);
  EXPECT_DOUBLE_EQ(z[24], 0.48);
  EXPECT_DOUBLE_EQ(x[32], 0.8);
  EXPECT_DOUBLE_EQ(y[47], -0.36);
  EXPECT_DOUBLE_EQ(x[47], -0.8);
}

TEST(LebedevRules, Tables) {
  EXPECT_EQ(available_table(0), -1);
  EXPECT_EQ(available_table(66), -1);
  EXPECT_EQ(available_table(16), 0);
  EXPECT_EQ(available_table(17), 1);
  EXPECT_EQ(available_table(65), 1);
  int held = 0;
  for (i64 rule = 1; rule <= 65; ++rule) held += available_table(rule) == 1;
  EXPECT_EQ(held, 32);
  EXPECT_EQ(order_table(65), 5810);
  EXPECT_EQ(order_table(16), 386);
  EXPECT_EQ(precision_table(65), 131);
  EXPECT_EQ(precision_table(1), 3);
}

TEST(LebedevRules, BadArgumentsSetTheErrorStateAndWriteNothing) {
  struct Case { const char* what; std::function<void(double*, double*, double*, double*)> call; };
  i64 num = 1;
  double a = 0, b = 0;
  const std::vector<Case> cases{
      {"unknown count", [](double* x, double* y, double* z, double* w) { ld_by_order(7, x, y, z, w); }},
      {"orbit code", [&](double* x, double* y, double* z, double* w) { gen_oh(7, num, a, b, 1.0, x, y, z, w); }},
      {"rule below 1", [](double*, double*, double*, double*) { order_table(0); }},
      {"rule above 65", [](double*, double*, double*, double*) { precision_table(66); }},
  };
  for (const Case& c : cases) {
    reserr();
    std::array<double, 8> x{}, y{}, z{}, w{};
    c.call(x.data(), y.data(), z.data(), w.data());
    i64 code = 0;
    EXPECT_TRUE(sg2err(code)) << c.what;
    EXPECT_EQ(code, kNumericsArgumentError) << c.what;
    for (double v : w) EXPECT_EQ(v, 0.0) << c.what;
  }
  EXPECT_EQ(num, 1);
  reserr();
}

TEST(LebedevAngles, ConversionsAndRoundTrips) {
  constexpr double pi = std::numbers::pi;
  struct Case { double x, y, z, t, p; };
  for (const Case& c : {Case{1, 0, 0, 0, pi / 2}, Case{0, -1, 0, -pi / 2, pi / 2},
                        Case{0, 0, 1, pi / 2, 0}, Case{-1, 0, 0, pi, pi / 2}}) {
    double t = 0, p = 0;
    xyz_to_tp2(c.x, c.y, c.z, t, p);
    EXPECT_NEAR(t, c.t, 1e-15);
    EXPECT_NEAR(p, c.p, 1e-15);
  }
  double t = 0, p = 0;
  xyz_to_tp(-1, 0, 0, t, p);
  EXPECT_NEAR(t, 180.0, 1e-13);
  EXPECT_NEAR(p, 90.0, 1e-13);
  for (i64 n : {26, 434, 5810}) {
    const Rule r = make_rule(n);
    for (std::size_t k = 0; k < std::size_t(n); ++k) {
      xyz_to_tp2(r.x[k], r.y[k], r.z[k], t, p);
      // arccos loses digits near the poles: rounding there is ~eps/sin p.
      EXPECT_NEAR(std::sin(p) * std::cos(t), r.x[k], 2e-14);
      EXPECT_NEAR(std::sin(p) * std::sin(t), r.y[k], 2e-14);
      EXPECT_NEAR(std::cos(p), r.z[k], 2e-15);
    }
  }
}

}  // namespace
}  // namespace vn::testing
