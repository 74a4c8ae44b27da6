// Phases read from a small database compute at high pressure and with their
// Einstein, two-state, glass and ZrO2 terms: the console's GM of each
// one-element system against the value worked out here from the file's
// parameters.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"

namespace vn::testing {
namespace {

constexpr double kR = 8.31451;

using VolumeDatabase = ConsoleHost;

TEST_F(VolumeDatabase, EachPhaseGivesTheMolarGibbsEnergyOfItsTerms) {
  const double t = 1000.0;
  const double p = 1.0e9;
  const double rt = kR * t;
  const double theta = 300.0;
  const double gd = 5000.0 - 2.0 * t;
  const double zr = t / 2650.0 - std::sqrt(1.0 - 0.2);
  struct Case {
    const char* element;
    double gm;
  };
  const std::vector<Case> cases = {
      {"CU", -1000.0 + (p - 1.0e5) * 7.0e-6},  // 5999.3
      {"NI", -1000.0 + 6965.2047},
      {"W", -1000.0 + 6964.8759},
      {"FE", -1000.0 + 1.5 * kR * theta + 3.0 * rt * std::log(1.0 - std::exp(-theta / t))},
      {"CR", -1000.0 - rt * std::log(1.0 + std::exp(-gd / rt))},
      {"CO", -1000.0 - rt * std::log(1.0 + std::exp(-2000.0 / rt))},
      {"MO", -1000.0 - 40000.0 * zr * zr},
  };
  const std::string tdb = std::string(VN_TEST_DATA_DIR) + "/volume_and_additions.tdb";
  for (const Case& c : cases) {
    const RunResult run = vn(
        "GOTO_MODULE TDB\n"
        "SWITCH_DATABASE USER " + tdb + "\n"
        "DEFINE_ELEMENTS " + c.element + "\n"
        "GET_DATA\n"
        "GOTO_MODULE ROVA3\n"
        "SET_CONDITION T=1000 P=1E9 N=1\n"
        "COMPUTE_EQUILIBRIUM\n"
        "SHOW_VALUE GM\n"
        "EXIT\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(names_code(run.out, 1199)) << c.element << run.out;
    const std::size_t at = run.out.find(" GM=");
    ASSERT_NE(at, std::string::npos) << c.element << run.out;
    EXPECT_NEAR(std::strtod(run.out.c_str() + at + 4, nullptr), c.gm, 5e-4 + 1e-7 * std::fabs(c.gm))
        << c.element << run.out;
  }
}

}  // namespace
}  // namespace vn::testing
