// Equilibria computed at the prompt through the global minimisation, on
// the public databases, where the global road used to fail: the iteration
// cycling in an ordered phase near its order-disorder transition (Al-Fe)
// and the verification handing a "no point" answer on as a grid point
// (Cr-Ti-V).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "zuvo/console/equilibrium_output.hpp"

namespace vn::testing {
namespace {

using GlobalEquilibriumHost = ConsoleHost;

constexpr double kGasConstant = 8.31451;

// The molar Gibbs energy (J/mol, SER reference) of the disordered bcc of
// alfe.tdb at T (1200 to 1811 K) and x(Fe), worked out from the parameters
// written in the file: the lattice stabilities, the ideal entropy, the
// Redlich-Kister terms of degree 0 and 1 and the magnetic term (p = 0.4,
// above the Curie temperature at these temperatures). An ordered B2_BCC
// whose two sublattices hold the same fractions has this energy too.
double disordered_bcc_gm(double t, double x) {
  const double a = 1.0 - x;
  const double ghser_al = -11278.378 + 188.684153 * t - 31.748192 * t * std::log(t) -
                          1.230524E+28 * std::pow(t, -9.0);
  const double ghser_fe = 1225.7 + 124.134 * t - 23.5143 * t * std::log(t) -
                          .00439752 * t * t - 5.8927E-08 * t * t * t + 77359.0 / t;
  const double g_al_bcc = 10083.0 - 4.813 * t + ghser_al;
  const double rt = kGasConstant * t;
  const double chemical = a * g_al_bcc + x * ghser_fe + rt * (a * std::log(a) + x * std::log(x)) +
                          a * x * ((-122960.0 + 31.9888 * t) + 2945.2 * (a - x));
  const double tc = 1043.0 * x + a * x * (a - x) * 504.0;
  const double beta = 2.22 * x;
  const double tau = t / tc;
  const double p = 0.4;
  const double d = 518.0 / 1125.0 + 11692.0 / 15975.0 * (1.0 / p - 1.0);
  const double g_tau =
      -(std::pow(tau, -5.0) / 10.0 + std::pow(tau, -15.0) / 315.0 + std::pow(tau, -25.0) / 1500.0) /
      d;
  return chemical + rt * std::log(beta + 1.0) * g_tau;
}

// Sum over the components of a listing of moles times potential, read
// from the component lines (five significant digits).
double moles_times_potentials(const std::string& text, const std::vector<std::string>& names) {
  double sum = 0.0;
  for (const std::string& name : names) {
    const std::size_t at = text.find("\n " + name + " ");
    if (at == std::string::npos) return 0.0;
    const char* p = text.c_str() + at + 1 + name.size() + 1;
    char* end = nullptr;
    const double moles = std::strtod(p, &end);
    std::strtod(end, &end);  // mass fraction
    std::strtod(end, &end);  // activity
    sum += moles * std::strtod(end, nullptr);
  }
  return sum;
}

// Al-Fe inside the single bcc field, near the B2 order-disorder
// transition: the equilibrium converges on the global road and its Gibbs
// energy is that of the disordered bcc worked out from the parameters.
TEST_F(GlobalEquilibriumHost, AlFeNearTheOrderingTransitionConverges) {
  struct Point {
    double t;
    double x;
  };
  const std::vector<Point> points = {{1600.0, 0.66}, {1600.5, 0.66}, {1450.0, 0.70},
                                     {1550.0, 0.66}};
  std::string input =
      "GOTO_MODULE TDB\n"
      "SWITCH_DATABASE USER " VN_SHARED_TDB_DIR "/alfe.tdb\n"
      "DEFINE_ELEMENTS AL FE\n"
      "GET_DATA\n"
      "GOTO_MODULE ROVA3\n"
      "SET_CONDITION P=101325 N=1\n";
  for (const Point& p : points) {
    input += "SET_CONDITION T=" + std::to_string(p.t) + " X(FE)=" + std::to_string(p.x) + "\n";
    input += "COMPUTE_EQUILIBRIUM\nLIST_EQUILIBRIUM SCREEN VWCS\nSHOW_VALUE GM\n";
  }
  input += "EXIT\n";
  const RunResult run = vn(input);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, "TOO MANY ITERATIONS")) << run.out;
  EXPECT_FALSE(has(run.out, "Global minimization failed")) << run.out;
  const std::vector<double> gm = shown_gm(run.out);
  ASSERT_EQ(gm.size(), points.size()) << run.out;
  for (std::size_t k = 0; k < points.size(); ++k) {
    SCOPED_TRACE("T=" + std::to_string(points[k].t) + " X(FE)=" + std::to_string(points[k].x));
    const std::string text = listing(run.out, k);
    EXPECT_EQ(count_of(text, "Status ENTERED"), 1U) << text;
    EXPECT_TRUE(has(text, "B2_BCC") || has(text, "BCC_A2")) << text;
    EXPECT_NEAR(gm[k], disordered_bcc_gm(points[k].t, points[k].x), 0.01);
  }
}

// Cr-Ti-V in the two-phase field bcc + C15 Laves: the global road
// computes the answer itself, without creating a composition set for a
// phase that does not exist and without falling back. The Gibbs energy is
// the sum of moles times potentials of the components; at the first point
// the ordinary minimisation (the fallback road) gives -61480.641 J/mol.
TEST_F(GlobalEquilibriumHost, CrTiVTwoPhaseFieldStaysOnTheGlobalRoad) {
  struct Point {
    double t;
    double ti;
    double v;
  };
  const std::vector<Point> points = {{1200.0, 0.2, 0.2}, {1200.0, 0.35, 0.2}, {1400.0, 0.2, 0.2}};
  std::string input =
      "GOTO_MODULE TDB\n"
      "SWITCH_DATABASE USER " VN_SHARED_TDB_DIR "/crtiv_ghosh.tdb\n"
      "DEFINE_ELEMENTS CR TI V\n"
      "GET_DATA\n"
      "GOTO_MODULE ROVA3\n"
      "SET_CONDITION P=101325 N=1\n";
  for (const Point& p : points) {
    input += "SET_CONDITION T=" + std::to_string(p.t) + " X(TI)=" + std::to_string(p.ti) +
             " X(V)=" + std::to_string(p.v) + "\n";
    input += "COMPUTE_EQUILIBRIUM\nLIST_EQUILIBRIUM SCREEN VWCS\nSHOW_VALUE GM\n";
  }
  input += "EXIT\n";
  const RunResult run = vn(input);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, "Creating a new composition set *")) << run.out;
  EXPECT_FALSE(has(run.out, "INDEX OUTSIDE TABLE")) << run.out;
  EXPECT_FALSE(has(run.out, "Global minimization failed")) << run.out;
  EXPECT_FALSE(has(run.out, "*** ERROR")) << run.out;
  const std::vector<double> gm = shown_gm(run.out);
  ASSERT_EQ(gm.size(), points.size()) << run.out;
  EXPECT_NEAR(gm[0], -61480.641, 0.01);
  for (std::size_t k = 0; k < points.size(); ++k) {
    SCOPED_TRACE("T=" + std::to_string(points[k].t) + " X(TI)=" + std::to_string(points[k].ti));
    const std::string text = listing(run.out, k);
    EXPECT_EQ(count_of(text, "Status ENTERED"), 2U) << text;
    EXPECT_TRUE(has(text, "BCC_A2 ")) << text;
    EXPECT_TRUE(has(text, "LAVES_C15 ")) << text;
    const double sum = moles_times_potentials(text, {"CR", "TI", "V"});
    EXPECT_NEAR(sum, gm[k], 1e-4 * std::abs(gm[k])) << text;
  }
}

}  // namespace
}  // namespace vn::testing
