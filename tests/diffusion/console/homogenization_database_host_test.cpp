// Homogenization runs typed at the `vn` prompt: on the public Al-Sc-Zr
// mobility database as it is read, the phase-set check on a dilute Al-Zr
// couple, where a run's interpolation data file goes and the memory a
// short run holds; on the example binary, a couple with a pure end.
#include <filesystem>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"

namespace vn::testing {
namespace {

using HomogenizationDatabase = ConsoleHost;

std::string alsczr_tdb() { return std::string(VN_SHARED_TDB_DIR) + "/alsczr_kawin.tdb"; }

// The Al-Zr couple of FCC_A1 (x(Zr) 5E-5 against 5E-4) on a grid of
// `points` over 4E-4 m at 913 K, for the homogenization model.
std::string couple(int points, const std::string& end_time, const std::string& before_run = "") {
  return "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + alsczr_tdb() +
         "\nDEFINE_ELEMENTS AL ZR VA\nGET_DATA\n"
         "GOTO_MODULE DIFFUSION\n"
         "ENTER_REGION R\n"
         "ENTER_GRID_COORDINATES R 4E-4 LINEAR " + std::to_string(points) + "\n"
         "ENTER_PHASE_IN_REGION ACTIVE R MATRIX FCC_A1\n"
         "ENTER_COMPOSITIONS R FCC_A1 AL MOLE_FRACTION ZR FUNCTION "
         "2.75E-4-2.25E-4*SIGN(X-2.01E-4);\n"
         "SET_CONDITION GLOBAL T 0 913; * N\n"
         "SET_SIMULATION_TIME " + end_time + " YES " + end_time + " 1E-4 1E-7\n"
         "HOMOGENIZATION_MODEL Y Y\n" + before_run;
}

// The "Total Gibbs energy" line of the listing that follows `from`.
std::string gibbs_energy_line(const std::string& out, std::size_t from) {
  const std::size_t at = out.find("Total Gibbs energy", from);
  if (at == std::string::npos) return {};
  return out.substr(at, out.find(',', at) - at);
}

// The file as read and the couple as typed: the phase-set check's local
// equilibrium of the dilute single-phase volumes (AL3SC, AL3ZR and the
// ghost phase entered beside FCC_A1) fails, and the check takes it again
// with global minimisation instead of refusing the run. At the ROVA-3
// prompt the same state, calculated without global minimisation, ends on
// the equilibrium of FCC_A1 alone (as a calculation with only FCC_A1
// entered gives it), listed as the current one, not as "No equilibrium
// calculated".
TEST_F(HomogenizationDatabase, TheAlZrCoupleRunsAsReadAndItsStateIsCalculatedAtTheRova3Prompt) {
  const RunResult r = vn(couple(201, "100") +
                         "SIMULATE_REACTION Y\n"
                         "GOTO_MODULE ROVA3\n"
                         "SET_CONDITION *=NONE\n"
                         "CHANGE_STATUS PHASES *=ENTERED\n"
                         "ADVANCED_OPTIONS GLOBAL_MINIMIZATION N,,,,,,,\n"
                         "SET_CONDITION T=913 P=1E5 N(AL)=0.99995 N(ZR)=5E-5\n"
                         "COMPUTE_EQUILIBRIUM\n"
                         "LIST_EQUILIBRIUM\n\n"
                         "CHANGE_STATUS PHASES *=SUSPENDED\n"
                         "CHANGE_STATUS PHASES FCC_A1=ENTERED 1\n"
                         "COMPUTE_EQUILIBRIUM\n"
                         "LIST_EQUILIBRIUM\n\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "Error checking phase set")) << r.out;
  EXPECT_FALSE(has(r.out, "IN WSINIT")) << r.out;
  EXPECT_TRUE(has(r.out, "TIMESTEP AT      100.000000000 SELECTED")) << r.out;
  EXPECT_TRUE(has(r.out, "ZZVOLKEN_GHOST")) << r.out;

  const std::size_t rova3 = r.out.find("Global equilibrium calculation turned off");
  ASSERT_NE(rova3, std::string::npos) << r.out;
  EXPECT_FALSE(has(r.out.substr(rova3), "No equilibrium calculated")) << r.out.substr(rova3);
  const std::size_t first = r.out.find("Output from ROVA-3", rova3);
  ASSERT_NE(first, std::string::npos) << r.out.substr(rova3);
  const std::size_t second = r.out.find("Output from ROVA-3", first + 1);
  ASSERT_NE(second, std::string::npos) << r.out.substr(rova3);
  const std::string all_entered = gibbs_energy_line(r.out, first);
  ASSERT_FALSE(all_entered.empty()) << r.out.substr(rova3);
  EXPECT_TRUE(has(r.out.substr(first, second - first), "FCC_A1                      Status ENTERED"))
      << r.out.substr(rova3);
  EXPECT_EQ(all_entered, gibbs_energy_line(r.out, second)) << r.out.substr(rova3);
}

// With STORE_HOMOGENIZATION_DATA and no SAVE_WORKSPACES the data file is
// made in the working folder, as the command's messages say, and the next
// session finds it there.
TEST_F(HomogenizationDatabase, TheDataFileOfTheDefaultStoreFileIsInTheWorkingFolder) {
  const std::string run = couple(3, "10") + "STORE_HOMOGENIZATION_DATA Y\nSIMULATE_REACTION Y\nEXIT\n";
  const RunResult r = vn(run);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "TIMESTEP AT       10.000000000 SELECTED")) << r.out;
  EXPECT_TRUE(has(r.out, "SAVING HOMOGENIZATION DATA TO FILE")) << r.out;
  EXPECT_FALSE(has(r.out, "ERROR SAVING HOMOGENIZATION DATA")) << r.out;
  std::vector<std::string> stored;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    if (entry.path().extension() == ".HID") stored.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(stored, std::vector<std::string>{"HOMOGENIZATION_DATA.HID"}) << r.out;
  EXPECT_GT(std::filesystem::file_size(dir_ / stored[0]), 0u);
  const RunResult again = vn(run);
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_TRUE(has(again.out, "READING HOMOGENIZATION DATA")) << again.out;
  EXPECT_FALSE(has(again.out, "ERROR READING HOMOGENIZATION DATA")) << again.out;
}

// A homogenization run of three points holds little more memory than the
// same session stopped before the run: the interpolation scheme's slots,
// counted from the free memory, are made as the run reaches them (before,
// every run held 0.6 to 1 GB). The peak resident sets of the two `vn`
// processes are compared, so that what the build adds to both cancels.
TEST_F(HomogenizationDatabase, AShortRunHoldsTheMemoryItUses) {
  const RunResult before = vn(couple(3, "10") + "EXIT\n");
  ASSERT_EQ(before.status, 0) << before.out;
  const RunResult r = vn(couple(3, "10") + "SIMULATE_REACTION Y\nEXIT\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "TIMESTEP AT       10.000000000 SELECTED")) << r.out;
  ASSERT_GT(before.peak_resident_kb, 0);
  EXPECT_LT(r.peak_resident_kb - before.peak_resident_kb, 100 * 1024)
      << r.peak_resident_kb << " kB against " << before.peak_resident_kb << " kB";
}

// A couple with a pure end (x(B) = 0 on the left of examples/ab_mobility.tdb)
// is refused before the homogenization run, with the place, the element
// and what to do; the same couple with a trace of B there runs.
TEST_F(HomogenizationDatabase, APureEndIsRefusedBeforeTheRunWithWhatToDo) {
  const auto run = [this](const std::string& profile) {
    return vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " +
              (console_root() / "examples/ab_mobility.tdb").string() +
              "\nDEFINE_ELEMENTS A B\nGET_DATA\n"
              "GOTO_MODULE DIFFUSION\n"
              "ENTER_REGION ALPHA\n"
              "ENTER_GRID_COORDINATES ALPHA 1E-4 LINEAR 11\n"
              "ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA\n"
              "ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B FUNCTION " + profile + ";\n"
              "SET_CONDITION GLOBAL T 0 1000; * N\n"
              "SET_SIMULATION_TIME 10 YES 10 1E-4 1E-7\n"
              "HOMOGENIZATION_MODEL Y Y\n"
              "SIMULATE_REACTION Y\nEXIT\n");
  };
  const RunResult pure = run("0.15+0.15*SIGN(X-5.1E-5)");
  EXPECT_TRUE(has(pure.out, "PURE END: NO B AT ")) << pure.out;
  EXPECT_TRUE(has(pure.out, "ENTER A SMALL FRACTION OF B THERE")) << pure.out;
  EXPECT_FALSE(has(pure.out, "EQUIL CALC FAILED")) << pure.out;
  EXPECT_FALSE(has(pure.out, "Starting time-step")) << pure.out;
  const RunResult trace = run("1E-6+0.15+0.15*SIGN(X-5.1E-5)");
  EXPECT_EQ(trace.status, 0) << trace.out;
  EXPECT_FALSE(has(trace.out, "PURE END")) << trace.out;
  EXPECT_TRUE(has(trace.out, "TIMESTEP AT       10.000000000 SELECTED")) << trace.out;
}

}  // namespace
}  // namespace vn::testing
