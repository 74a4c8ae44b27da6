// From a solidification to its homogenization at the `vn` prompt: a Scheil
// run of Cu-30Ni (the public Cu-Ni database, with mobilities of FCC_A1
// appended) writes its segregation profile, INPUT_SCHEIL_PROFILE sets up a
// region from it, and the homogenization model flattens it, keeping the
// amount of Ni the profile holds.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"

namespace vn::testing {
namespace {

// D = 1E-14 m2/s for either element: over 1E4 s the diffusion length is
// 1E-5 m, the region's width.
constexpr const char* kMobilities =
    " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
    " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
    " ELEMENT CU   FCC_A1        63.546 5004.1 33.15 !\n"
    " ELEMENT NI   FCC_A1        58.69 4787.0 29.796 !\n"
    " TYPE_DEFINITION % SEQ * !\n"
    " PHASE FCC_A1 % 2 1 1 !\n"
    " CONSTITUENT FCC_A1 :CU,NI : VA : !\n"
    " PARAMETER MQ(FCC_A1&CU,CU:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(FCC_A1&CU,NI:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(FCC_A1&NI,CU:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n"
    " PARAMETER MQ(FCC_A1&NI,NI:VA;0) 298.15 8.31451*T*LN(1E-14); 6000 N !\n";

// The (distance, value) rows of a tabulated table.
std::vector<std::pair<double, double>> rows(const std::filesystem::path& file) {
  std::vector<std::pair<double, double>> r;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream row(line);
    double x = 0.0, y = 0.0;
    std::string rest;
    if (row >> x >> y && !(row >> rest)) r.emplace_back(x, y);
  }
  return r;
}

// The mean of a profile over its width, trapezoid by trapezoid.
double mean(const std::vector<std::pair<double, double>>& p) {
  double s = 0.0;
  for (std::size_t k = 1; k < p.size(); ++k)
    s += (p[k].first - p[k - 1].first) * (p[k].second + p[k - 1].second) / 2.0;
  return s / (p.back().first - p.front().first);
}

using ScheilToHomogenization = ConsoleHost;

TEST_F(ScheilToHomogenization, TheSegregationProfileIsHomogenizedWithItsAmountKept) {
  std::ofstream(dir_ / "mobilities.tdb") << kMobilities;
  const RunResult r = vn(
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) + "/cuni_nims.tdb" +
      "\nDEFINE_ELEMENTS CU NI\nGET_DATA\n"
      "APPEND_DATABASE USER " + (dir_ / "mobilities.tdb").string() +
      "\nDEFINE_ELEMENTS CU NI VA\nGET_DATA\n"
      "GOTO_MODULE ROVA3\nSET_CONDITION T=1700 P=1E5 N=1 X(NI)=0.3\nCOMPUTE_EQUILIBRIUM\n"
      "GOTO_MODULE SCHEIL\nEVALUATE_SEGREGATION_PROFILE Y 20 xf.txt\nSTART_WIZARD\nNONE\nBACK\n"
      "GOTO_MODULE DIFFUSION\n"
      "INPUT_SCHEIL_PROFILE xf.txt 1E-5 FCC_A1 N\n"
      "SET_CONDITION GLOBAL T 0 1300; * N\n"
      "SET_SIMULATION_TIME 1E4 YES 1E3 1E-4 1E-7\n"
      "HOMOGENIZATION_MODEL Y Y\n"
      "SIMULATE_REACTION Y\n"
      "POST_PROCESSOR\n"
      "SET_DIAGRAM_AXIS X DISTANCE GLOBAL\n"
      "SET_DIAGRAM_AXIS Y X(FCC_A1,NI)\n"
      "ENTER_SYMBOL TABLE TB X(FCC_A1,NI)\n"
      "SET_PLOT_CONDITION TIME 1E4\n"
      "TABULATE TB " + (dir_ / "end.tab").string() + "\n"
      "BACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, " WRITING SEGREGATION PROFILE TO FILE")) << r.out;
  EXPECT_FALSE(has(r.out, "ERROR WRITING SEGREGATION PROFILE")) << r.out;

  // The profile in the folder the session works in: 20 slices of equal
  // amounts of solid, Ni-rich first, whose mean is the alloy's 30 % Ni.
  std::vector<std::pair<double, double>> profile;
  {
    std::ifstream in(dir_ / "xf.txt");
    ASSERT_TRUE(in) << r.out;
    for (std::string line; std::getline(in, line);) {
      std::istringstream row(line);
      double cu = 0.0, ni = 0.0;
      ASSERT_TRUE(row >> cu >> ni) << line;
      EXPECT_NEAR(cu + ni, 1.0, 1e-7) << line;
      profile.emplace_back(1e-5 * static_cast<double>(profile.size()) / 19.0, ni);
    }
  }
  ASSERT_EQ(profile.size(), 20u);
  double slices = 0.0;
  for (const auto& [x, ni] : profile) slices += ni;
  EXPECT_NEAR(slices / 20.0, 0.3, 1e-6);
  EXPECT_GT(profile.front().second, 0.4);
  EXPECT_LT(profile.back().second, 0.1);

  EXPECT_TRUE(has(r.out, " INFO: LINEAR GRID IN SCHEIL_REGION ENTERED WITH 20  GRID POINTS")) << r.out;
  EXPECT_TRUE(has(r.out, " INFO: COMPOSITION PROFILE ENTERED IN REGION")) << r.out;
  EXPECT_FALSE(has(r.out, "Error checking phase set")) << r.out;
  EXPECT_TRUE(has(r.out, " TIMESTEP AT    10000.000000000 SELECTED")) << r.out;

  // The region's profile, one grid point a slice on a linear grid, holds
  // the trapezoid mean of the slices; at the end it holds the same, spread
  // almost evenly.
  const auto end = rows(dir_ / "end.tab");
  ASSERT_EQ(end.size(), 20u) << r.out;
  EXPECT_NEAR(end.back().first, 1e-5, 1e-12);
  EXPECT_NEAR(mean(end), mean(profile), 1e-7);
  const auto [low, high] = std::minmax_element(end.begin(), end.end(),
                                               [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_LT(high->second - low->second, 0.01);
}

}  // namespace
}  // namespace vn::testing
