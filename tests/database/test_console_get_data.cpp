// The database module at the console: `vn` started without flags finds the
// bundled database folder, and GET_DATA after SWITCH_DATABASE USER reads
// the public TDB files unmodified.
#include <gtest/gtest.h>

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

// A database whose scan fails part-way leaves no database current: the
// prompt no longer names the previous one, the failed file's definitions
// cannot be selected or retrieved, and what REZ holds stays as it was.
TEST_F(ConsoleHost, FailedScanLeavesNoDatabaseCurrent) {
  const std::string bad = (dir_ / "bad.tdb").string();
  std::ofstream(bad) << " ELEMENT ZZ FCC_A1 1 0 0 !\n PHASE JUNK % 1 1 !\n"
                        " CONSTITUENT JUNK : ZZ : !\n ELEMENT QQ FCC_A1 1E999 0 0 !\n";
  const RunResult r = vn(
      "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + kShared + "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\n"
      "GET_DATA\n"
      "SWITCH_DATABASE USER " + bad + "\nDEFINE_ELEMENTS ZZ\nGET_DATA\nDATABASE_INFORMATION\n"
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

}  // namespace
}  // namespace vn::testing
