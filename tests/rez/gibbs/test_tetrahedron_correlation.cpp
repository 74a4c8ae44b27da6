// The tetrahedron with correlation variables: the equimolar disordered
// state, the derivatives against central differences, the clamp of a
// negative probability, the whole phase through the engine (the partials'
// T-derivatives come from the entropy alone) and the refused layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/gibbs_fixture.hpp"

namespace vn::testing {
namespace {

// Checks the tetrahedron routines in two layers. evaluate and probabilities call gcvmtb and scvmtb
// directly on 11 variables, eight point fractions followed by three correlation variables, and
// return their own copies of the results. tet enters a whole phase whose fifth sublattice carries
// the correlations as constituents, and the engine's global results are compared with evaluate
// after a change of variables. The layout test uses the same helper to enter phases that must be
// refused. Second derivatives are packed, 11 * 12 / 2 = 66 of them.
constexpr int kPacked = 66;

// Zero-based index into the packed upper triangle, the same for (i, j) and (j, i): pk(8, 9) = 8 +
// 45 = 53, and the last entry is pk(10, 10) = 65.
int pk(int i, int j) { return i <= j ? i + j * (j + 1) / 2 : j + i * (i + 1) / 2; }

class Tetrahedron : public GibbsTest {
 protected:
  // g holds the value in units of RT and its T-derivative, taken in J and divided by RT.
  struct Result {
    double g[2];
    double dg[11];
    double d2g[kPacked];
  };
  static Result evaluate(const std::vector<double>& v, double t) {
    Result r{};
    i64 flag = 0;
    // The second pointer starts at the ninth element, so v must hold all 11 variables.
    gcvmtb(v.data(), v.data() + 8, t, r.g, r.dg, r.d2g, flag);
    EXPECT_EQ(flag, 0);
    return r;
  }
  struct Probabilities {
    double s = 0.0;
    double dg[11];
    double d2g[kPacked];
    double cf[16];
    // Eleven derivatives in a row for each of the 16 configurations: variable i of configuration
    // c, both from zero, is at 11 * c + i.
    double dcf[16 * 11];
    double d2cf[16 * kPacked];
  };
  static Probabilities probabilities(const std::vector<double>& v) {
    Probabilities p;
    i64 flag = 0;
    scvmtb(v.data(), v.data() + 8, p.s, p.dg, p.d2g, p.cf, p.dcf, p.d2cf, flag);
    return p;
  }
  // The TET phase: four sublattices of FE and NI and one of the four
  // correlation constituents E1 .. E4 (bits 28 and 31).
  i64 tet(const std::string& name, const std::vector<double>& sites, const std::string& last) {
    std::string answers;
    // Every sublattice but the last gets FE NI, so the length of sites alone decides how many
    // ordered sublattices there are.
    for (std::size_t s = 0; s + 1 < sites.size(); ++s) answers += "FE NI ; ";
    const i64 rec = phase_rec(name, sites, answers + last);
    clrb(1, w.at(rec + phw::kBits));
    setb(28, w.at(rec + phw::kBits));
    setb(31, w.at(rec + phw::kBits));
    return rec;
  }
};

TEST_F(Tetrahedron, EquimolarDisorderedState) {
  const std::vector<double> v = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.0, 0.0, 0.0};
  const Probabilities p = probabilities(v);
  for (double c : p.cf) EXPECT_DOUBLE_EQ(c, 1.0 / 16.0);
  EXPECT_NEAR(p.s, std::log(0.5), 1e-14);
  const double t = 800.0;
  const Result r = evaluate(v, t);
  // -0.375 - 0.6931 = -1.0681. The energy of -300 is constant in J and drops out of the
  // T-derivative below, which leaves the entropy part alone.
  EXPECT_NEAR(r.g[0], 3.0 * -100.0 / t + std::log(0.5), 1e-14);
  EXPECT_NEAR(r.g[1], std::log(0.5) / t, 1e-16);
  // The diagnostic record is written at every evaluation.
  EXPECT_NE(output().find("-0.69314718"), std::string::npos);
}

TEST_F(Tetrahedron, DerivativesMatchCentralDifferences) {
  const std::vector<double> v = {0.3, 0.7, 0.45, 0.55, 0.6, 0.4, 0.8, 0.2, 0.002, -0.001, 0.0015};
  const double t = 700.0;
  const Result r = evaluate(v, t);
  const double h = 1e-7;
  for (int i = 0; i < 11; ++i) {
    std::vector<double> up = v;
    std::vector<double> down = v;
    // Each variable is moved alone, without keeping the FE and NI fractions of a sublattice at a
    // sum of one, as the partials are those of 11 independent variables.
    up[static_cast<std::size_t>(i)] += h;
    down[static_cast<std::size_t>(i)] -= h;
    const Result ru = evaluate(up, t);
    const Result rd = evaluate(down, t);
    EXPECT_NEAR(r.dg[i], (ru.g[0] - rd.g[0]) / (2.0 * h), 1e-6) << i;
    for (int j = 0; j < 11; ++j) {
      // The allowance grows with the entry, since rounding in the difference is magnified by the
      // small step: an entry of 50 may be off by 0.0102.
      EXPECT_NEAR(r.d2g[pk(i, j)], (ru.dg[j] - rd.dg[j]) / (2.0 * h),
                  2e-4 * (1.0 + std::fabs(r.d2g[pk(i, j)])))
          << i << " " << j;
    }
  }
}

TEST_F(Tetrahedron, NegativeProbabilityIsClampedWithReversedSigns) {
  const std::vector<double> v = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.1, 0.0, 0.0};
  const Probabilities p = probabilities(v);
  // The correction is -6 * 0.1, so the probability would be 0.0625 - 0.6 = -0.5375. It is replaced
  // by 1e-30, and its derivative appears as +6.
  EXPECT_EQ(p.cf[0], 1e-30);
  EXPECT_EQ(p.dcf[8], 6.0);
  // Configuration 2 (one B) is not clamped: its correction's sign stays.
  EXPECT_EQ(p.dcf[11 + 8], 3.0);
  EXPECT_NE(output().find("cfsum error 2"), std::string::npos);
}

TEST_F(Tetrahedron, WholePhaseThroughTheEngine) {
  for (const char* e : {"E1", "E2", "E3", "E4"}) species_of(e, {"CO"}, {1.0});
  const i64 rec = tet("TET", {0.25, 0.25, 0.25, 0.25, 1.0}, "E1 E2 E3 E4");
  // The engine takes the correlations as fractions y, related to the variables of gcvmtb by v =
  // 0.1 * (y - 0.1): 0.12 gives 0.002, 0.09 gives -0.001 and 0.115 gives 0.0015.
  const std::vector<double> y = {0.3, 0.7, 0.45, 0.55, 0.6, 0.4, 0.8, 0.2, 0.12, 0.09, 0.115, 0.3};
  fractions(rec, y);
  set_tp(700.0);
  ASSERT_TRUE(calculate(rec));
  const std::vector<double> v = {0.3, 0.7, 0.45, 0.55, 0.6, 0.4, 0.8, 0.2, 0.002, -0.001, 0.0015};
  const Result r = evaluate(v, 700.0);
  EXPECT_NEAR(gsq0(1, 1), r.g[0], 1e-12);
  EXPECT_NEAR(gsq0(1, 2), r.g[1], 1e-15);
  EXPECT_EQ(gsq5.end(5), 12);
  for (int i = 0; i < 11; ++i) {
    // The chain rule for that change of variables: a partial with respect to a correlation
    // fraction is 0.1 times the one from gcvmtb.
    EXPECT_NEAR(gsq1(i + 1, 1, 1), r.dg[i] * (i < 8 ? 1.0 : 0.1), 1e-10) << i;
  }
  // The twelfth constituent has no counterpart among the 11 variables, so its partials are
  // compared with those of y ln y.
  EXPECT_NEAR(gsq1(12, 1, 1), 1.0 + std::log(0.3), 1e-14);
  EXPECT_NEAR(gsq2(pair(12, 12), 1), 1.0 / 0.3, 1e-12);
  // Constituents 9 and 10 are variables 8 and 9 counted from zero. Both are correlations, so the
  // factor is 0.1 * 0.1.
  EXPECT_NEAR(gsq2(pair(9, 10), 1), r.d2g[pk(8, 9)] * 0.01, 1e-9);
  // The T-derivative of a partial in J: the bond energy is constant in J,
  // so slot 2 follows from the entropy part only.
  std::vector<double> slot2(12);
  // Copied now, because the calculations at t + dt and t - dt overwrite gsq1.
  for (i64 k = 1; k <= 12; ++k) slot2[static_cast<std::size_t>(k - 1)] = gsq1(k, 1, 2);
  const double t = 700.0;
  const double dt = 1e-3;
  std::vector<double> up(12);
  std::vector<double> down(12);
  set_tp(t + dt);
  ASSERT_TRUE(calculate(rec));
  // Brought to J with the temperature of this point before differencing. Differencing the values
  // in units of RT would lose the part that comes from the factor T.
  for (i64 k = 1; k <= 11; ++k) up[static_cast<std::size_t>(k - 1)] = kR * (t + dt) * gsq1(k, 1, 1);
  set_tp(t - dt);
  ASSERT_TRUE(calculate(rec));
  for (i64 k = 1; k <= 11; ++k)
    down[static_cast<std::size_t>(k - 1)] = kR * (t - dt) * gsq1(k, 1, 1);
  for (std::size_t k = 0; k < 11; ++k) {
    EXPECT_NEAR(slot2[k], (up[k] - down[k]) / (2.0 * dt) / (kR * t), 1e-9) << k;
  }
}

TEST_F(Tetrahedron, LayoutIsCheckedFirst) {
  for (const char* e : {"E1", "E2", "E3", "E4"}) species_of(e, {"CO"}, {1.0});
  struct Case {
    std::vector<double> sites;
    std::string last;
    // Must equal the number of names in last, as the fraction vector is built from it: the first
    // case needs 6 + 4 values, the second 8 + 3.
    std::size_t correlations;
    i64 code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{0.25, 0.25, 0.25, 1.0}, "E1 E2 E3 E4", 4, 1784, "MODEL ERROR 1"},
      {{0.25, 0.25, 0.25, 0.25, 1.0}, "E1 E2 E3", 3, 1785, "MODEL ERROR 2"},
  };
  int k = 0;
  for (const Case& c : cases) {
    const i64 rec = tet(numbered("BAD", ++k), c.sites, c.last);
    std::vector<double> y(2 * (c.sites.size() - 1), 0.5);
    y.insert(y.end(), c.correlations, 0.25);
    fractions(rec, y);
    // Zeroed beforehand, so that the check after the call shows that a refused phase added
    // nothing.
    gsq0(1, 1) = 0.0;
    i64 ics = 1;
    gzqall(rec, ics, w);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(error_name(), "GZCVM8");
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(gsq0(1, 1), 0.0);
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
