// A classic run whose inactive phase forms at the end of its region,
// typed at the `vn` prompt with the switch between the models on: where
// the phase forms, what the run ends with, and the amounts it reports.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"
#include "diffusion/console/two_ideal_phases_tdb.hpp"

namespace vn::testing {
namespace {

using ModelFallback = ConsoleHost;

constexpr double kGas = 8.31451;
// G(BETA,i) - G(ALPHA,i) = T times these (J/mol/K).
constexpr double kStabilityA = 5.763138848;
constexpr double kStabilityB = -9.134439898;
// MQ of every mobility over T: R ln D.
constexpr double kMobilityOverT = -268.02813494;

// kTwoIdealPhasesTdb holds these lattice stabilities and mobilities.

// The tie-line of two ideal phases: equal chemical potentials of A and B,
// x_B(BETA) = K_B x_B(ALPHA) and 1 - x_B(BETA) = K_A (1 - x_B(ALPHA)) with
// K_i = exp(-dG_i/RT), so x_B(ALPHA) = (1 - K_A)/(K_B - K_A).
struct TieLine {
  double alpha, beta;
};
TieLine hand_tie_line() {
  const double ka = std::exp(-kStabilityA / kGas);
  const double kb = std::exp(-kStabilityB / kGas);
  const double alpha = (1.0 - ka) / (kb - ka);
  return {alpha, kb * alpha};
}

// The B values of the "U-FRACTION IN SYSTEM:" lines in the order written.
std::vector<double> fractions_of_b(const std::string& out) {
  std::vector<double> values;
  for (const std::string& line : lines_of(out)) {
    if (!has(line, "U-FRACTION IN SYSTEM:")) continue;
    const std::size_t at = line.find(" B = ");
    if (at == std::string::npos) continue;
    values.push_back(std::strtod(line.c_str() + at + 5, nullptr));
  }
  return values;
}

// The last value of the X(phase,B) column of the LIST_PROFILES table of a
// region, and its first.
struct Ends {
  double first = -1.0, last = -1.0;
};
Ends region_ends(const std::string& out, const std::string& region, const std::string& phase) {
  Ends ends;
  const std::size_t from = out.rfind("REGION " + region + "\n");
  if (from == std::string::npos) return ends;
  const std::size_t head = out.find("X(" + phase + ",B)", from);
  const std::size_t end = out.find("INTERFACE AT", from);
  if (head == std::string::npos || end == std::string::npos) return ends;
  bool first = true;
  for (const std::string& line : lines_of(out.substr(head, end - head))) {
    double x = 0.0, np = 0.0, a = 0.0, b = 0.0;
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf", &x, &np, &a, &b) != 4) continue;
    if (first) ends.first = b;
    first = false;
    ends.last = b;
  }
  return ends;
}

// The fixture's data are what the run is checked against: ALPHA and BETA
// meet at x(B) 0.2 and 0.6, and D is 1e-14 m2/s.
TEST(ModelFallbackData, TheTieLineAndTheDiffusivityAreThoseTheFileGives) {
  const TieLine tie = hand_tie_line();
  EXPECT_NEAR(tie.alpha, 0.2, 1e-5);
  EXPECT_NEAR(tie.beta, 0.6, 1e-5);
  EXPECT_NEAR(std::exp(kMobilityOverT / kGas), 1e-14, 1e-19);
}

// ALPHA of 0.1 mm at x(B) = 0.3 with BETA inactive at its right end,
// 100 s at 1000 K, the switch between the models on. BETA forms from its
// inactive phase record at the end of ALPHA and the classic model runs
// to the end time: ALPHA and BETA meet at the tie-line, and every amount
// the run reports is the start amount, to 1e-8. (The first step after BETA
// forms moves the interface by 2e-7 m in 1e-7 s; the steps after it keep
// the amount to 1e-11.)
TEST_F(ModelFallback, AnInactivePhaseFormsAtTheTieLineAndTheAmountsAreKept) {
  const std::string tdb = (dir_ / "ab.tdb").string();
  std::ofstream(tdb) << kTwoIdealPhasesTdb;
  const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
                         "\nDEFINE_ELEMENTS A B\nGET_DATA\n"
                         "GOTO_MODULE DIFFUSION\n"
                         "ENTER_REGION ALPHA\n"
                         "ENTER_GRID_COORDINATES ALPHA 1E-4 LINEAR 51\n"
                         "ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA\n"
                         "ENTER_PHASE_IN_REGION INACTIVE ALPHA YES BETA B 1E-5\n"
                         "\n"
                         "ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B LINEAR 0.3 0.3\n"
                         "SET_CONDITION GLOBAL T 0 1000; * N\n"
                         "SET_SIMULATION_TIME 100 YES 10 1E-4 1E-7\n"
                         "SIMULATE_REACTION Y\n"
                         "LIST_PROFILES ,,,,,,\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "INFO: PHASE BETA IS SCHEDULED TO APPEAR")) << r.out;
  EXPECT_FALSE(has(r.out, "*** ERROR")) << r.out;
  EXPECT_FALSE(has(r.out, "SWITCHING TO")) << r.out;
  EXPECT_TRUE(has(r.out, "TIMESTEP AT      100.000000000 SELECTED")) << r.out;
  const std::vector<double> amounts = fractions_of_b(r.out);
  ASSERT_GE(amounts.size(), 10u) << r.out;
  for (const double b : amounts) EXPECT_NEAR(b / 0.3, 1.0, 1e-8) << r.out;
  std::size_t jumps = 0;  // steps that change the amount by more than 1e-11
  for (std::size_t k = 1; k < amounts.size(); ++k) {
    jumps += std::abs(amounts[k] / amounts[k - 1] - 1.0) > 1e-11 ? 1 : 0;
  }
  EXPECT_LE(jumps, 1u) << r.out;
  const TieLine tie = hand_tie_line();
  EXPECT_NEAR(region_ends(r.out, "ALPHA", "ALPHA").last, tie.alpha, 1e-4) << r.out;
  EXPECT_NEAR(region_ends(r.out, "R_BETA", "BETA").first, tie.beta, 1e-4) << r.out;
  EXPECT_NEAR(region_ends(r.out, "ALPHA", "ALPHA").first, 0.3, 1e-4) << r.out;
}

}  // namespace
}  // namespace vn::testing
