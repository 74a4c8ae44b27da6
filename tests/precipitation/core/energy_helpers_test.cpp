// Elastic and cluster energies, the user's interfacial-energy function and
// the text helpers, against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "precipitation/core/setup_fixture.hpp"

namespace vn::testing {
namespace {

// Checks small energy and text routines against values worked out by hand: the coherent strain
// energy and its moduli, the derivatives of the cluster energy, and blank-trimming string helpers.
// The last test follows a user's expression for the interfacial energy from its text through
// tkesef, which returns a root, to tkgsef, which evaluates it at a radius and a temperature.
// Rejected input is part of the contract and shows as a zero result with a message or as a code in
// fel1.
TEST(CoherentStrainEnergy, EqualConstantsAndRefusedPoissonRatios) {
  // Misfit e = (Vp^(1/3) - Vm^(1/3)) / Vp^(1/3) with volumes 8 and 7.
  const double e = (2.0 - std::cbrt(7.0)) / 2.0;
  const double mu = 4e10;
  for (const double aspect : {0.5, 1.0, 3.0}) {
    const double matrix[3] = {mu, 0.3, 7.0};
    const double precipitate[4] = {mu, 0.3, 8.0, aspect};
    // With equal constants the shape drops out and the energy is 2 mu e^2 (1 + nu) / (1 - nu),
    // about 2.8e8 for e = 0.0435.
    EXPECT_NEAR(gstrcoh(matrix, precipitate) / (e * e * 2.0 * mu * 1.3 / 0.7), 1.0, 1e-14)
        << aspect;
  }
  UnitCapture out(6);
  // The message goes to the current output unit, so that unit is pointed at the capture and put
  // back afterwards.
  const i64 saved = output_unit();
  set_output_unit(6);
  for (const double nu : {0.5, 1.0}) {
    const double matrix[3] = {mu, nu, 7.0};
    const double precipitate[4] = {2.0 * mu, 0.3, 8.0, 2.0};
    EXPECT_EQ(gstrcoh(matrix, precipitate), 0.0);
    const double matrix2[3] = {mu, 0.3, 7.0};
    const double precipitate2[4] = {2.0 * mu, nu, 8.0, 2.0};
    EXPECT_EQ(gstrcoh(matrix2, precipitate2), 0.0);
  }
  set_output_unit(saved);
  EXPECT_TRUE(has(out.text(), "Poissons ratio cannot be 0.5 or 1.0!")) << out.text();
  // Different constants give a finite positive energy for every shape.
  for (const double aspect : {0.3, 1.0, 4.0}) {
    const double matrix[3] = {mu, 0.3, 7.0};
    const double precipitate[4] = {2.0 * mu, 0.25, 8.0, aspect};
    const double g = gstrcoh(matrix, precipitate);
    EXPECT_TRUE(std::isfinite(g) && g > 0.0) << aspect << " " << g;
  }
}

TEST(CoherentStrainEnergy, ModuliFromTheBulkModulus) {
  double shear = -1.0;
  double young = -1.0;
  cshear(1.6e11, 0.3, shear, young);
  // E = 3 K (1 - 2 nu) = 1.92e11 and G = E / (2 (1 + nu)) = 7.38e10. At nu = 0.5 the first bracket
  // vanishes, and both moduli with it.
  EXPECT_DOUBLE_EQ(young, 3.0 * 1.6e11 * 0.4);
  EXPECT_DOUBLE_EQ(shear, young / 2.6);
  cshear(1.6e11, 0.5, shear, young);
  EXPECT_EQ(young, 0.0);
  EXPECT_EQ(shear, 0.0);
}

TEST(ClusterEnergy, DerivativesAgainstTheAnalyticOnes) {
  const double omega = 1.2e-29;
  const double dgv = -2e8;
  const double sigma = 0.3;
  // The surface energy of a sphere of n atoms is c n^(2/3). The volume term n omega dgv is linear,
  // so it is missing from the second derivative.
  const double c = std::cbrt(4.0 * 3.14159265358979) * sigma * std::pow(3.0 * omega, 2.0 / 3.0);
  for (const double n : {50.0, 400.0, 5000.0}) {
    const double first = c * (2.0 / 3.0) * std::pow(n, -1.0 / 3.0) + omega * dgv;
    const double second = -c * (2.0 / 9.0) * std::pow(n, -4.0 / 3.0);
    EXPECT_NEAR(dgdn(n, omega, dgv, sigma) / first, 1.0, 1e-6) << n;
    // The nested difference spans 16 atoms: small clusters need more slack.
    EXPECT_NEAR(d2gdn2(n, omega, dgv, sigma) / second, 1.0, n < 100.0 ? 1e-5 : 1e-6) << n;
  }
}

TEST(TextHelpers, JoinAndLength) {
  std::string result = "xxxxxx";
  // Trailing blanks of the first part are dropped and the result keeps its width: characters
  // beyond the joined text stay, and text that does not fit is cut.
  catstr(result, "AB ", "C");
  EXPECT_EQ(result, "ABCxxx");
  std::string small = "xx";
  catstr(small, "AB ", "C");
  EXPECT_EQ(small, "AB");
  // Trailing blanks do not count, unlike in the C function of this name, which would return 4.
  EXPECT_EQ(strlen("ABC "), 3);
  EXPECT_EQ(strlen("    "), 0);
  EXPECT_EQ(strlen(""), 0);
}

class SigmaFunction : public PrecipitationSetup {};

TEST_F(SigmaFunction, CompiledFromTheTextAndEvaluated) {
  struct Case {
    std::string text;
    double r, t, expected;
  };
  // The first case adds 1e9 * 2e-10 = 0.2 and 773 / 1000. The other two contain no R, so radii a
  // hundredfold apart must give the same 0.6.
  for (const Case& c : {Case{"1000000000*R+T/1000;", 2e-10, 773.0, 0.2 + 0.773},
                        Case{"0.1+T/1000;", 5e-9, 500.0, 0.6},
                        Case{"0.1+T/1000;", 5e-7, 500.0, 0.6}}) {
    std::string text = c.text;
    i64 pos = 0;
    i64 root = 0;
    tkesef(root, text, pos, w, static_cast<i64>(text.size()));
    ASSERT_EQ(fel1.code, 0) << c.text;
    ASSERT_GT(root, 0);
    double value = 0.0;
    tkgsef(root, value, c.r, c.t, w);
    EXPECT_NEAR(value, c.expected, 1e-14) << c.text;
  }
  UnitCapture out(6);
  std::string bad = "1+*R;";
  i64 pos = 0;
  // The 7 is a marker: a failed compilation must overwrite it with 0.
  i64 root = 7;
  tkesef(root, bad, pos, w, static_cast<i64>(bad.size()));
  EXPECT_NE(fel1.code, 0);
  EXPECT_EQ(root, 0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
