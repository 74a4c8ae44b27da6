// One-phase Gibbs energy entries and the mole-fraction forms built on them,
// on the Cu-Ni state T=1000, X(NI)=0.5 of the public database (FCC_A1
// (CU,NI)1(VA)1 stable alone).
#include <cmath>
#include <string>
#include <vector>

#include "interface_fixture.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/text.hpp"

namespace vn::testing {
namespace {

// The fixture reads the Cu-Ni system, sets four conditions and computes an equilibrium, which
// stays in the shared workspaces for the test body. Tests then read energies, derivatives and
// composition maps back through different entries and check them against each other, against
// finite differences or against chemical potentials. The derivative entries take no fractions:
// they work on those stored last, by the equilibrium or by gma, so the order of calls decides
// which state is differentiated. The matrix and linear solver tests at the end need no system and
// share only the global error state, which they clear themselves.
constexpr double kCuniGm = -48456.865;

class InterfacePhaseEnergy : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    read_system("CUNI", {"CU", "NI"});
    kzgsci(ni_, "NI", rez(), rova3());
    kzgpi(fcc_, "FCC_A1", rez(), rova3());
    ASSERT_GT(fcc_, 0);
    i64 number = 0;
    kzsetc("T", -1, -1, 1000.0, number, rez(), rova3());
    kzsetc("P", -1, -1, 101325.0, number, rez(), rova3());
    kzsetc("N", -1, -1, 1.0, number, rez(), rova3());
    kzsetc("X", -1, ni_, 0.5, number, rez(), rova3());
    kzce("", 0, 0, 0.0, rez(), rova3());
    // A fatal failure inside SetUp makes GoogleTest skip the test body, so no test runs on a
    // failed equilibrium.
    ASSERT_EQ(code(), 0) << routine() << ": " << message();
  }

  // Fractions come in the order CU, NI, VA. Besides returning the energy, the call leaves y stored
  // for the phase, and a following kzdgyy or kzgmdy differentiates at that point.
  double gma(const std::vector<double>& y) {
    double g = 0.0;
    const double tp[2] = {1000.0, 101325.0};
    kzgma(fcc_, tp, y.data(), g, rez(), rova3());
    return g;
  }

  // The record of the FCC_A1 phase.
  i64 fcc_record() {
    i64 rec = 0;
    // fcc_ is an interface index; kz2().phase turns it into the phase number that the table lookup
    // needs. The result is an offset into rez, to which word offsets such as phw::kBits are added.
    ixind(kz2().phase(fcc_), rezh::kPhaseTable, rec, rez());
    return rec;
  }

  i64 ni_ = 0;
  i64 fcc_ = 0;
};

TEST_F(InterfacePhaseEnergy, FastPathGivesTheEquilibriumEnergy) {
  double g = 0.0;
  kzgmc(fcc_, g, rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(g, kCuniGm, 0.05);
  // The same state given explicitly.
  const double tp[2] = {1000.0, 101325.0};
  double gb = 0.0;
  kzgmb(fcc_, tp, gb, rez(), rova3());
  EXPECT_NEAR(gb, g, 1e-9 * std::abs(g));
  // X(NI)=0.5 on a single mixing sublattice means fractions 0.5 and 0.5, with the vacancy
  // sublattice full at 1.
  EXPECT_NEAR(gma({0.5, 0.5, 1.0}), g, 1e-6 * std::abs(g));
}

// DG against central differences of G, D2G against central differences of
// DG, each fraction moved on its own.
TEST_F(InterfacePhaseEnergy, DerivativesMatchCentralDifferences) {
  const std::vector<double> y0 = {0.3, 0.7, 1.0};
  gma(y0);
  // dg holds the energy followed by one derivative for each of the three constituents, hence 4.
  // d2g is a packed symmetric triangle of 3*4/2 = 6 values.
  std::vector<double> dg(4), d2g(6);
  kzdgyy(fcc_, dg.data(), d2g.data(), rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(dg[0], gma(y0), 1e-9 * std::abs(dg[0]));
  const double h = 1e-5;
  // Only CU and NI are moved. The moved fractions no longer sum to 1 (0.30001 + 0.7 for k = 1),
  // because these are unconstrained partial derivatives.
  for (i64 k = 1; k <= 2; ++k) {
    std::vector<double> up = y0, down = y0;
    up[static_cast<std::size_t>(k - 1)] += h;
    down[static_cast<std::size_t>(k - 1)] -= h;
    const double fd = (gma(up) - gma(down)) / (2 * h);
    EXPECT_NEAR(dg[static_cast<std::size_t>(k)], fd, 1e-5 * std::abs(fd) + 1e-3) << k;
    std::vector<double> dgu(4), dgd(4), unused(6);
    // gma must come directly before kzdgyy, since it stores the point at which the derivatives are
    // taken.
    gma(up);
    kzdgyy(fcc_, dgu.data(), unused.data(), rez(), rova3());
    gma(down);
    kzdgyy(fcc_, dgd.data(), unused.data(), rez(), rova3());
    for (i64 l = 1; l <= 2; ++l) {
      const double fd2 = (dgu[static_cast<std::size_t>(l)] - dgd[static_cast<std::size_t>(l)]) / (2 * h);
      // The packed position counts from 1: (1,1) gives 1, (1,2) and (2,1) give 1 + 2*1/2 = 2, and
      // (2,2) gives 2 + 1 = 3.
      const i64 packed = std::min(k, l) + std::max(k, l) * (std::max(k, l) - 1) / 2;
      EXPECT_NEAR(d2g[static_cast<std::size_t>(packed - 1)], fd2, 1e-4 * std::abs(fd2) + 1e-2)
          << k << "," << l;
    }
  }
  // kzgmdy gives the same first derivatives.
  std::vector<double> dg1(4);
  // The loop ended on the lowered NI fraction, so y0 has to be stored again before comparing with
  // dg.
  gma(y0);
  kzgmdy(fcc_, dg1.data(), rez(), rova3());
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(dg1[k], dg[k], 1e-9 * std::abs(dg[k]) + 1e-9);
}

// With the key unchanged the second call copies the held results: a value
// planted in the result arrays comes back scaled.
TEST_F(InterfacePhaseEnergy, SecondCallReusesTheCalculation) {
  std::vector<double> dg(4), d2g(6);
  kzdgyy(fcc_, dg.data(), d2g.data(), rez(), rova3());
  ASSERT_EQ(code(), 0);
  // A fresh calculation would overwrite this 2.0, so seeing 2.0 times gzrt in dg[0] proves that
  // the held value was used.
  gsq0(1, 1) = 2.0;
  kzdgyy(fcc_, dg.data(), d2g.data(), rez(), rova3());
  EXPECT_DOUBLE_EQ(dg[0], 2.0 * gzrt(rez()));
}

TEST_F(InterfacePhaseEnergy, IneligiblePhaseIsRefused) {
  i64& bits = rez()[fcc_record() + phw::kBits];
  clrb(phase_bit::kCalculated, &bits);
  setb(phase_bit::kRefusedOnce, &bits);
  // The value 7.0 marks the outputs, so that any write by a refused call shows up.
  std::vector<double> dg(4, 7.0), d2g(6, 7.0);
  struct Case {
    const char* routine;
    void (*call)(i64, double*, double*, Ws, Ws);
  };
  // The lambdas capture nothing and so convert to plain function pointers. The second drops the
  // array for second derivatives, which kzgmdy doesn't take.
  const Case cases[] = {
      {"KZDGYY", [](i64 i, double* a, double* b, Ws g, Ws p) { kzdgyy(i, a, b, g, p); }},
      {"KZDGZM", [](i64 i, double* a, double*, Ws g, Ws p) { kzgmdy(i, a, g, p); }},
  };
  for (const Case& c : cases) {
    reserr();
    c.call(fcc_, dg.data(), d2g.data(), rez(), rova3());
    EXPECT_EQ(code(), 1333);
    EXPECT_EQ(routine(), c.routine);
    EXPECT_EQ(message(), "NO TURBO FOR THIS PHASE");
    for (double v : dg) EXPECT_EQ(v, 7.0);
  }
  reserr();
  double g = 7.0;
  kzgmc(fcc_, g, rez(), rova3());
  EXPECT_EQ(message(), "GZTRBO ERROR");
  EXPECT_EQ(g, 7.0);
  reserr();
  // One past the last phase index is the smallest index that is too large.
  kzgmc(kz2().count + 1, g, rez(), rova3());
  EXPECT_EQ(code(), 7000);
}

TEST_F(InterfacePhaseEnergy, CompositionMatrixAndSiteFractions) {
  i64 nc = 0, ny = 0, ncon = 0;
  std::vector<i64> map(7, -9);
  std::vector<double> comp(7, -9.0);
  kzgphp(fcc_, nc, ny, ncon, map.data(), comp.data(), rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(nc, 2);
  EXPECT_EQ(ny, 2);
  EXPECT_EQ(ncon, 3);
  // The first two entries point to constituents 1 and 2, and the last one to constituent 3, the
  // vacancy. The seven values of comp are the 2x2 matrix A, two of F and one of T.
  EXPECT_EQ(map, (std::vector<i64>{1, 2, 0, 0, 0, 0, 3}));
  EXPECT_EQ(comp, (std::vector<double>{1, 0, 0, 1, 0, 0, 1}));  // A = I, F = 0, T = 1
  const double x[2] = {0.3, 0.7};
  std::vector<double> y(3, -1.0);
  kzx2y(fcc_, nc, ny, ncon, map.data(), comp.data(), x, y.data(), rez(), rova3());
  EXPECT_EQ(code(), 0);
  EXPECT_NEAR(y[0], 0.3, 1e-12);
  EXPECT_NEAR(y[1], 0.7, 1e-12);
  EXPECT_NEAR(y[2], 1.0, 1e-12);
  std::vector<double> y1(3, -1.0);
  i64 ncon1 = 0;
  kzx2y1(fcc_, 2, x, ncon1, y1.data(), rez(), rova3());
  EXPECT_EQ(ncon1, 3);
  // The comparison is exact, so both entries must reach identical bits, not merely close values.
  EXPECT_EQ(y1, y);
}

// The tangent at x meets each component's axis at its chemical potential.
TEST_F(InterfacePhaseEnergy, MolarDerivativesGiveTheChemicalPotentials) {
  i64 nc = 0, ny = 0, ncon = 0;
  std::vector<i64> map(7);
  std::vector<double> comp(7);
  kzgphp(fcc_, nc, ny, ncon, map.data(), comp.data(), rez(), rova3());
  std::vector<double> dg(4), y(3);
  // No gma call has come before, so these derivatives and the fractions read by kzgpd both belong
  // to the equilibrium from SetUp. kzgmdx needs them to describe the same point.
  kzgmdy(fcc_, dg.data(), rez(), rova3());
  i64 nsub = 0;
  std::vector<i64> counts(10);
  std::vector<double> sites(10), unused(10);
  kzgpd(fcc_, nsub, counts.data(), sites.data(), y.data(), unused.data(), rez(), rova3());
  double gm = 0.0;
  std::vector<double> dgdx(2), x(2);
  kzgmdx(fcc_, nc, ny, ncon, map.data(), comp.data(), y.data(), dg.data(), gm, dgdx.data(),
         x.data(), rez(), rova3());
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(gm, kCuniGm, 0.05);
  // The potential of component k is gm + dgdx[k] minus this mean. Since x sums to 1, a constant
  // added to both derivatives cancels out.
  const double mean = x[0] * dgdx[0] + x[1] * dgdx[1];
  for (i64 k = 1; k <= 2; ++k) {
    const double mu = kzgmu(k, rez(), rova3());
    EXPECT_NEAR(gm + dgdx[static_cast<std::size_t>(k - 1)] - mean, mu, 1e-6 * std::abs(mu)) << k;
  }
  // The self-contained form agrees.
  double gm1 = 0.0;
  std::vector<double> dgdx1(80), x1(80);
  kzgmdx1(fcc_, gm1, dgdx1.data(), x1.data(), rez(), rova3());
  EXPECT_NEAR(gm1, gm, 1e-9 * std::abs(gm));
  for (std::size_t k = 0; k < 2; ++k) {
    // Only differences between derivatives are compared, because a shift common to all components
    // leaves the chemical potentials unchanged.
    EXPECT_NEAR(dgdx1[k] - dgdx1[0], dgdx[k] - dgdx[0], 1e-6 * std::abs(gm));
    EXPECT_NEAR(x1[k], x[k], 1e-12);
  }
}

TEST_F(InterfacePhaseEnergy, ConversionRefusals) {
  // (nc, ny, ncon): two vacancies; more real constituents than components.
  const i64 shapes[][3] = {{1, 1, 3}, {1, 2, 2}};
  const i64 map[7] = {1, 0, 0, 0, 0, 0, 0};
  const double comp[7] = {1, 0, 1, 0, 0, 0, 0};
  const double x[2] = {1.0, 0.0};
  for (const auto& s : shapes) {
    reserr();
    std::vector<double> y(3, -5.0);
    kzx2y(fcc_, s[0], s[1], s[2], map, comp, x, y.data(), rez(), rova3());
    EXPECT_EQ(code(), 1234);
    EXPECT_EQ(routine(), "KZX2Y");
    EXPECT_EQ(message(), "CONVERSION IMPOSSIBLE !");
    EXPECT_EQ(y, std::vector<double>(3, -5.0));
  }
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// Hand-computed (pseudo-)inverses: [[2,1],[1,1]]^-1 = [[1,-1],[-1,2]], whose
// transpose is itself; for the row (3,4), P+ = (3,4)^T/25.
TEST(MatrixInverse, TransposeOfInverseAndPseudoInverse) {
  // These tests have no fixture, so an error left by an earlier test in the same process must be
  // cleared first.
  reserr();
  double square[4] = {2, 1, 1, 1};  // by columns
  qmatinv(2, 2, square);
  EXPECT_EQ(fel1.code, 0);
  const double expected[4] = {1, -1, -1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(square[i], expected[i], 1e-14) << i;
  double lower[4] = {4, 0, 3, 2};  // [[4,3],[0,2]]: inverse [[1/4,-3/8],[0,1/2]]
  qmatinv(2, 2, lower);
  // This non-symmetric case tells the transpose from the plain inverse, which stored by columns
  // would read 0.25, 0, -0.375, 0.5.
  const double lower_t[4] = {0.25, -0.375, 0.0, 0.5};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(lower[i], lower_t[i], 1e-14) << i;
  double row[2] = {3, 4};
  qmatinv(1, 2, row);
  EXPECT_NEAR(row[0], 3.0 / 25, 1e-14);
  EXPECT_NEAR(row[1], 4.0 / 25, 1e-14);
  // Columns 80 apart.
  std::vector<double> wide(160, 0.0);
  wide[0] = 2;
  wide[1] = 1;
  wide[80] = 1;
  wide[81] = 1;
  qmatinv1(2, 2, wide.data());
  EXPECT_NEAR(wide[0], 1, 1e-14);
  EXPECT_NEAR(wide[1], -1, 1e-14);
  EXPECT_NEAR(wide[80], -1, 1e-14);
  EXPECT_NEAR(wide[81], 2, 1e-14);
}

TEST(MatrixInverse, FailuresAreErrorsAndKeepTheMatrix) {
  struct Case {
    i64 m, n;
    std::vector<double> p;
    const char* message;
  };
  // The first matrix has determinant 1*4 - 2*2 = 0. The second has more rows than columns, which
  // is refused, whereas the 1x2 row above is accepted.
  const Case cases[] = {
      {2, 2, {1, 2, 2, 4}, "FAILED TO INVERT MATRIX !"},
      {2, 1, {1, 2}, "IMPOSSIBLE TO INVERSE ?"},
  };
  for (const Case& c : cases) {
    reserr();
    // qmatinv works in place, so it gets a copy and c.p stays as the reference for the unchanged
    // matrix.
    std::vector<double> p = c.p;
    qmatinv(c.m, c.n, p.data());
    EXPECT_NE(fel1.code, 0);
    EXPECT_EQ(trim_blanks(fel2.message), c.message);
    EXPECT_EQ(p, c.p);
  }
  reserr();
}

TEST(SmallLinearSolver, StatusOfSolvedSingularAndOversizedSystems) {
  // A well-conditioned tridiagonal system with the solution (1, 2, 3).
  const double m[9] = {4, 1, 0, 1, 3, 1, 0, 1, 2};
  const double z_true[3] = {1, 2, 3};
  double b[3] = {};
  for (int i = 0; i < 3; ++i) {
    // The matrix is stored by columns, and the right-hand side comes out as (6, 10, 8).
    for (int j = 0; j < 3; ++j) b[i] += m[j * 3 + i] * z_true[j];
  }
  double z[3] = {};
  // Starting from -7 shows that the 0 was really written by the solver.
  i64 status = -7;
  reserr();
  fraction(3, m, 3, b, z, status);
  EXPECT_EQ(status, 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(z[i], z_true[i], 1e-12);
  // Column 2 equals column 1: the zero pivot stands at position 2.
  const double singular[9] = {1, 2, 3, 1, 2, 3, 0, 1, 5};
  fraction(3, singular, 3, b, z, status);
  EXPECT_EQ(status, 2);
  std::vector<double> big(81, 0.0), rhs(9, 1.0), sol(9);
  fraction(9, big.data(), 9, rhs.data(), sol.data(), status);
  // An all-zero matrix is singular as well, but the status is -1 and not a pivot position, so the
  // size takes precedence.
  EXPECT_EQ(status, -1);
  EXPECT_NE(fel1.code, 0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
