// The database module at the console: `vn` started without flags finds the
// bundled database folder, and GET_DATA after SWITCH_DATABASE USER reads
// the public TDB files unmodified.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"
#include "get_data_fixture.hpp"

namespace vn::testing {
namespace {

const std::string kShared = VN_SHARED_TDB_DIR;

TEST_F(ConsoleHost, GetDataOfEachPublicFile) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"cuni_nims.tdb", "DEFINE_ELEMENTS CU NI"},
      {"pbsn.tdb", "DEFINE_ELEMENTS PB SN"},
      {"alzn_mey.tdb", "DEFINE_SYSTEM AL ZN"},
      {"alfe.tdb", "DEFINE_ELEMENTS AL FE"},
      {"crtiv_ghosh.tdb", "DEFINE_ELEMENTS CR TI V"}};
  for (const auto& [file, define] : files) {
    SCOPED_TRACE(file);
    const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + kShared + "/" + file + "\n" +
                           define + "\nGET_DATA\nBACK\nEXIT\n");
    EXPECT_EQ(r.status, 0) << r.out;
    expect_clean_retrieval(r.out);
    // The user entry is the database in use: REZ is not started afresh.
    EXPECT_FALSE(has(r.out, "REINITIATING REZ")) << r.out;
    EXPECT_TRUE(has(r.out, "TDB_USER:")) << r.out;
  }
}

TEST_F(ConsoleHost, BundledDatabaseIsTheDefault) {
  // A listed database starts REZ afresh at every GET_DATA.
  const RunResult r = vn("GOTO_MODULE TDB\nDEFINE_ELEMENTS CU NI\nGET_DATA\nGET_DATA\nBACK\nEXIT\n",
                         {.help_home = false});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "TDB_CUNI:")) << r.out;
  EXPECT_EQ(count_of(r.out, "REINITIATING REZ ....."), 2u) << r.out;
  EXPECT_EQ(count_of(r.out, " -OK-"), 2u) << r.out;
  expect_clean_retrieval(r.out);
}

TEST_F(ConsoleHost, SwitchingAndAppendingDatabases) {
  const std::string cuni = kShared + "/cuni_nims.tdb";
  // SWITCH_DATABASE without a choice keeps the current database.
  RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE\n\nDATABASE_INFORMATION\nBACK\nEXIT\n");
  EXPECT_TRUE(has(r.out, "Current database: Cu-Ni example database")) << r.out;
  EXPECT_TRUE(has(r.out, "This database does not support the DATABASE_INFORMATION command"))
      << r.out;

  // An appended user file: prompt TDB_APP:, REZ kept (no re-initialisation
  // at its GET_DATA).
  r = vn("GOTO_MODULE TDB\nDEFINE_ELEMENTS CU NI\nGET_DATA\nAPPEND_DATABASE USER " + cuni +
         "\nDEFINE_ELEMENTS CU NI\nGET_DATA\nBACK\nEXIT\n");
  EXPECT_EQ(count_of(r.out, "REINITIATING REZ ....."), 1u) << r.out;
  EXPECT_TRUE(has(r.out, "TDB_APP:")) << r.out;
  EXPECT_EQ(count_of(r.out, " -OK-"), 2u) << r.out;
  EXPECT_FALSE(has(r.out, "ERROR")) << r.out;
}

TEST_F(ConsoleHost, AutomaticAppend) {
  const RunResult r = vn(
      "GOTO_MODULE TDB\nSET_AUTO_APPEND_DATABASE CUNI\nDEFINE_ELEMENTS CU NI\nGET_DATA\nBACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, " ELEMENTS ....."), 2u) << r.out;
  EXPECT_EQ(count_of(r.out, " Automatic append from CUNI     for same system"), 1u) << r.out;
  EXPECT_EQ(count_of(r.out, " --"), 1u) << r.out;
  EXPECT_EQ(count_of(r.out, " -OK-"), 1u) << r.out;
  EXPECT_FALSE(has(r.out, "ERROR")) << r.out;
}

// nbre_liu.tdb writes G(BCC_RENB,RE,NB;1) and G(LIQUID_RENB,RE,NB;1)
// against the data model's order (Nb before Re): stored sorted with the
// function and degree as written, as the assessment was made, the Nb-Re
// equilibrium at 1500 K and x(Re) = 0.5 (BCC + CHI) has an independent
// reader's GM, -111540.87 J/mol with its gas constant.
TEST_F(ConsoleHost, InteractionsOfNbReAsTheAssessmentWritesThem) {
  const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + kShared +
                         "/nbre_liu.tdb\nDEFINE_ELEMENTS NB RE\nGET_DATA\nBACK\n"
                         "GOTO_MODULE ROVA3\nSET_CONDITION T=1500 P=101325 N=1 X(RE)=0.5\n"
                         "COMPUTE_EQUILIBRIUM\nSHOW_VALUE GM\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  expect_clean_retrieval(r.out);
  const std::size_t at = r.out.find(" GM=");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NEAR(std::strtod(r.out.c_str() + at + 4, nullptr), -111540.88, 0.05) << r.out;
}

// A database whose scan fails part-way leaves no database current: the
// prompt no longer names the previous one, the failed file's definitions
// cannot be selected or retrieved, and what REZ holds stays as it was.
TEST_F(ConsoleHost, FailedScanLeavesNoDatabaseCurrent) {
  const std::string bad = (dir_ / "bad.tdb").string();
  std::ofstream(bad) << " ELEMENT ZR FCC_A1 1 0 0 !\n PHASE JUNK % 1 1 !\n"
                        " CONSTITUENT JUNK : ZR : !\n ELEMENT QU FCC_A1 1E999 0 0 !\n";
  const RunResult r = vn(
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + kShared + "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\n"
      "GET_DATA\n"
      "SWITCH_DATABASE USER " + bad + "\nDEFINE_ELEMENTS ZR\nGET_DATA\nDATABASE_INFORMATION\n"
      "LIST_DATABASE PHASES\nBACK\n"
      "GOTO_MODULE ROVA3\nSET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5\nCOMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE GM\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const std::size_t failed = r.out.find(" IN SGTBEG/TDB");
  ASSERT_NE(failed, std::string::npos) << r.out;
  const std::string after = r.out.substr(failed);
  EXPECT_TRUE(has(r.out, "TDB_USER:")) << r.out;
  EXPECT_FALSE(has(after, "TDB_USER:")) << r.out;
  EXPECT_TRUE(has(after, "TDB_NONE:")) << r.out;
  // Four commands on the tables are refused with one clear error each.
  EXPECT_EQ(count_of(after, "NO DATABASE IS OPEN, USE SWITCH_DATABASE"), 4u) << r.out;
  EXPECT_FALSE(has(after, "JUNK")) << r.out;
  EXPECT_FALSE(has(after, "Current database:")) << r.out;
  // Only the first GET_DATA ran.
  EXPECT_FALSE(has(r.out, "REINITIATING REZ")) << r.out;
  EXPECT_EQ(count_of(r.out, " -OK-"), 1u) << r.out;
  // REZ still holds the Cu-Ni system of cuni_nims.tdb: one fcc solution
  // whose molar Gibbs energy from the file's parameters is -48456.865 J/mol.
  const std::size_t at = r.out.find(" GM=");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NEAR(std::strtod(r.out.c_str() + at + 4, nullptr), -48456.865, 0.005) << r.out;
}

// An ionic liquid (CU+2)P (O-2,CUO)Q at x(O) = 0.5: every constitution has
// that composition (Q = 2, P = 2 y(O-2), four atoms a formula unit), so the
// equilibrium is the minimum over y = y(O-2) of
// y G(CU+2:O-2) + Q (1 - y) G(CUO) + RT Q (y ln y + (1 - y) ln(1 - y)),
// reached where y / (1 - y) = exp((2 G(CUO) - G(CU+2:O-2)) / (2 RT)).
// An ordered phase keeps the disordered flags of its disordered part in the
// word of that part's first sublattice count (here BCC_B2 over BCC_A2 of
// Ni-Cr-Al): a workspace saved after an equilibrium reads back, and the
// equilibrium computed from it is the one before. Such a read was once
// refused as a damaged file, which also stopped every Scheil run of the
// database after its equilibrium curve.
TEST_F(ConsoleHost, AWorkspaceWithAnOrderedPhaseIsReadBack) {
  const std::string compute =
      "SET_CONDITION T=1800 P=1E5 N=1 X(CR)=0.1 X(AL)=0.1\nCOMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE GM\n";
  const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + kShared +
                         "/nicral_kawin.tdb\nDEFINE_ELEMENTS NI CR AL\nGET_DATA\nGOTO_MODULE ROVA3\n" +
                         compute + "SAVE_WORKSPACES saved Y\nREAD_WORKSPACES saved\n" + compute +
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "*** ERROR")) << r.out;
  std::vector<double> gm;
  for (const std::string& line : lines_of(r.out)) {
    const std::size_t at = line.find("GM=");
    if (at != std::string::npos) gm.push_back(std::strtod(line.c_str() + at + 3, nullptr));
  }
  ASSERT_EQ(gm.size(), 2U) << r.out;
  EXPECT_EQ(gm[1], gm[0]) << r.out;
}

TEST_F(ConsoleHost, EquilibriumOfAnIonicLiquid) {
  const std::string tdb = (dir_ / "ionic.tdb").string();
  std::ofstream(tdb) << " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
                        " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
                        " ELEMENT CU   FCC_A1        63.546 5004.1 33.15 !\n"
                        " ELEMENT O    1/2_MOLE_O2(GAS) 15.999 4341.0 102.52 !\n"
                        " SPECIES CU+2  CU1/+2 !\n SPECIES O-2  O1/-2 !\n SPECIES CUO  CU1O1 !\n"
                        " TYPE_DEFINITION % SEQ * !\n"
                        " PHASE IONIC_LIQ:Y %  2 1 1 !\n"
                        " CONSTITUENT IONIC_LIQ:Y :CU+2 : O-2,CUO :  !\n"
                        " PARAMETER G(IONIC_LIQ,CU+2:O-2;0)  298.15 -100000+10*T; 6000 N !\n"
                        " PARAMETER G(IONIC_LIQ,CUO;0)  298.15 -45000; 6000 N !\n";
  const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
                         "\nDEFINE_ELEMENTS CU O VA /-\nGET_DATA\nBACK\n"
                         "GOTO_MODULE ROVA3\nSET_CONDITION T=1500 P=101325 N=1 X(O)=0.5\n"
                         "COMPUTE_EQUILIBRIUM\nSHOW_VALUE GM\nSHOW_VALUE Y(IONIC_LIQ,O-2#2)\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  expect_clean_retrieval(r.out);
  const double rt = kGasConstant * 1500.0;
  const double g1 = -100000.0 + 10.0 * 1500.0;
  const double g2 = -45000.0;
  const double ratio = std::exp((2.0 * g2 - g1) / (2.0 * rt));
  const double y = ratio / (1.0 + ratio);
  const double gm = (y * g1 + 2.0 * (1.0 - y) * g2 +
                     2.0 * rt * (y * std::log(y) + (1.0 - y) * std::log(1.0 - y))) / 4.0;
  const std::size_t at = r.out.find(" GM=");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NEAR(std::strtod(r.out.c_str() + at + 4, nullptr), gm, 1e-4 * std::abs(gm)) << r.out;
  const std::size_t fraction = r.out.find("=", r.out.find("Y(IONIC_LIQ,O-2"));
  ASSERT_NE(fraction, std::string::npos) << r.out;
  EXPECT_NEAR(std::strtod(r.out.c_str() + fraction + 1, nullptr), y, 1e-4) << r.out;
}

}  // namespace
}  // namespace vn::testing
