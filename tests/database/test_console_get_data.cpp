// The database module at the console: `vn` started without flags finds the
// bundled database folder, and GET_DATA after SWITCH_DATABASE USER reads
// the public TDB files unmodified.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vn::testing
