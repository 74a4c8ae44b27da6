// Kinetic-coefficient matrices of phases from the mobilities of the test
// database, against the volume-fixed transformation written out by hand,
// and the small matrix routines.
#include <array>
#include <vector>

#include "diffusion/data/kinetic_coefficients.hpp"
#include "diffusion/mobility_fixture.hpp"
#include "diffusion/data/thermodynamic_factors.hpp"

namespace vn::testing {
namespace {

class KineticCoefficientTest : public MobilityTest {
 protected:
  i64 el(const std::string& name) {
    i64 index = 0;
    gsela(name, index, w);
    EXPECT_EQ(code(), 0) << name;
    return index;
  }
  // dlbisc of the phase with its own data type, dependent element dep.
  void compute(const std::string& phase, const std::string& dep) {
    const i64 kind = w[ldd(phase) + mobrec::kType] + 1;
    double tp[2] = {};
    dlbisc(kind, 0, tp, ph(phase), 1, el(dep), lbout.data(), rlball.data(), gl0jj.data(),
           gltjj.data(), w, rova3(), vokpar());
  }
  std::vector<double> lbout = std::vector<double>(kMatrixBuffer, -1.0);
  std::vector<double> rlball = std::vector<double>(kMatrixBuffer, -1.0);
  std::vector<double> gl0jj = std::vector<double>(kMatrixBuffer, -1.0);
  std::vector<double> gltjj = std::vector<double>(kMatrixBuffer, -1.0);
};

TEST(MatrixRoutines, IndexProductAndDifference) {
  EXPECT_EQ(idind(1, 1, 5), 1);
  EXPECT_EQ(idind(5, 5, 5), 25);
  EXPECT_EQ(idind(2, 3, 4), 10);
  const std::array<double, 9> a = {1, 2, 3, 4, 5, 6, 7, 8, 10};
  const std::array<double, 9> id = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::array<double, 9> c{};
  matmul(id.data(), a.data(), c.data(), 3);
  EXPECT_EQ(c, a);
  matmul(a.data(), id.data(), c.data(), 3);
  EXPECT_EQ(c, a);
  // Column by column: (1,2) of a is 4, of a·a it is 1·4 + 4·5 + 7·6.
  matmul(a.data(), a.data(), c.data(), 3);
  EXPECT_EQ(c[static_cast<std::size_t>(idind(1, 2, 3) - 1)], 66.0);
  matsub(a.data(), id.data(), c.data(), 3);
  EXPECT_EQ(c[0], 0.0);
  EXPECT_EQ(c[1], 2.0);
}

TEST_F(KineticCoefficientTest, SubstitutionalBinaryByHand) {
  at_temperature(1200.0);
  binary("FCC_A1", 0.3);
  const double ma = dmobil_of("FCC_A1", "A");
  const double mb = dmobil_of("FCC_A1", "B");
  ASSERT_GT(ma, 0.0);
  compute("FCC_A1", "B");
  ASSERT_EQ(code(), 0) << message();
  // Elements A, B, C, FE (C and FE absent but listed); B dependent, so
  // the reduced order is 3 with A first.
  const double xa = 0.3;
  const double xb = 0.7;
  const double expected = xa * xb * (xb * ma + xa * mb);
  EXPECT_NEAR(lbout[0], expected, 1e-9 * expected);
  for (std::size_t k = 1; k < 9; ++k) EXPECT_EQ(lbout[k], 0.0) << k;
  // Every row of the full matrix sums to zero in a substitutional phase.
  for (i64 a = 1; a <= 4; ++a) {
    double sum = 0.0;
    for (i64 i = 1; i <= 4; ++i) sum += rlball[static_cast<std::size_t>(idind(a, i, 4) - 1)];
    EXPECT_NEAR(sum, 0.0, 1e-12 * expected) << a;
  }
  EXPECT_NEAR(gl0jj[0], ma * xa, 1e-9 * ma);
  EXPECT_NEAR(gltjj[0], (1 - xa) * ma * xa, 1e-9 * ma);
  // L_AB by the formula: -(1-xa)·Ma·xa·xb - xa·(1-xb)·Mb·xb.
  const double lab = -(1 - xa) * ma * xa * xb - xa * (1 - xb) * mb * xb;
  EXPECT_NEAR(rlball[static_cast<std::size_t>(idind(1, 2, 4) - 1)], lab, 1e-9 * expected);
}

TEST_F(KineticCoefficientTest, InterstitialCarbonByHand) {
  at_temperature(1100.0);
  interstitial("FECP", 0.1);
  const double mc = dmobil_of("FECP", "C");
  const double mfe = dmobil_of("FECP", "FE");
  ASSERT_GT(mc, 0.0);
  compute("FECP", "FE");
  ASSERT_EQ(code(), 0) << message();
  // u_C = y_C / a_1 = 0.1, u_FE = 1; the reduced order is 3 (A, B, C).
  const double uc = 0.1;
  const double expected = mc * uc + uc * uc * mfe;
  EXPECT_NEAR(lbout[static_cast<std::size_t>(idind(3, 3, 3) - 1)], expected, 1e-9 * expected);
}

TEST_F(KineticCoefficientTest, DiagonalAndEmptyDataTypes) {
  at_temperature(1100.0);
  binary("FCC_A1", 0.4);
  binary("HCP_A3", 0.4);
  // DILUTE forced on FCC_A1: the mobilities on the diagonal, no full matrix.
  const i64 rec = ldd("FCC_A1");
  const i64 saved = w[rec + mobrec::kType];
  w[rec + mobrec::kType] = mobtype::kDilute;
  const double ma = dmobil_of("FCC_A1", "A");
  compute("FCC_A1", "B");
  w[rec + mobrec::kType] = saved;
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(lbout[0], ma, 1e-12 * ma);
  for (i64 i = 1; i <= 3; ++i) {
    for (i64 j = 1; j <= 3; ++j) {
      if (i != j) {
        EXPECT_EQ(lbout[static_cast<std::size_t>(idind(i, j, 3) - 1)], 0.0);
      }
    }
  }
  for (double x : rlball) ASSERT_EQ(x, 0.0);
  // NONE (LIQUID) and SIMPLE (HCP_A3): zero matrices without error.
  for (const char* phase : {"LIQUID", "HCP_A3"}) {
    SCOPED_TRACE(phase);
    std::fill(lbout.begin(), lbout.end(), -1.0);
    compute(phase, "B");
    EXPECT_EQ(code(), 0) << message();
    for (double x : lbout) ASSERT_EQ(x, 0.0);
  }
  // A dependent element that is not listed (the vacancy): an error.
  compute("FCC_A1", "VA");
  EXPECT_EQ(code(), 1234);
}

}  // namespace
}  // namespace vn::testing
