// Set-up of the ROVA-3 workspace, the break condition, the result-store file
// names and the global-minimisation settings at engine start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn {
namespace {

TEST(GlobalMinimisationSettings, InitialValues) {
  EXPECT_EQ(roptim1.grid_option, 0);
  EXPECT_EQ(roptim1.grid_points, 2000);
  EXPECT_GE(roptim1.system_changes, 1);  // raised by every change of the data
  EXPECT_EQ(roptim2.mode, 1);  // in force until a setting stores 0 or -2
}

TEST(Qinit, HeaderDefaultsAndOptionBitsKeepingWords7And8) {
  std::vector<i64> words(1000, 777);
  Ws w(words.data());
  // Options from an earlier life of the workspace: bits 3, 4, 6 and 12 set.
  words[6] = 0;
  setb(3, &words[6]);
  setb(4, &words[6]);
  setb(6, &words[6]);
  setb(12, &words[6]);
  words[7] = 25;  // the global test interval
  reserr();
  qinit(1000, w);
  ASSERT_FALSE(error_pending());
  EXPECT_EQ(w[2], 1000);
  EXPECT_EQ(w[23], 500);
  EXPECT_EQ(w[24], 8);
  EXPECT_EQ(loadr(25, w), 1.0e-6);
  EXPECT_EQ(loadr(26, w), 1.0e-12);
  // Bits 3, 4 and 12 cleared, 5 and 9 set, 6 kept: bit b is 2^(64-b).
  const i64 expected = static_cast<i64>((1ULL << 59) | (1ULL << 58) | (1ULL << 55));
  EXPECT_EQ(w[7], expected);
  EXPECT_EQ(w[8], 25);
  for (const i64 k : {3, 4, 5, 6, 9, 10, 11, 12, 27, 28}) EXPECT_EQ(w[k], 0) << k;
}

TEST(Qinit, TooSmallWorkspaceFailsSilently) {
  std::vector<i64> words(200, 0);
  Ws w(words.data());
  reserr();
  testing::UnitCapture errors(6);
  const i64 saved = error_unit();
  set_error_unit(6);
  qinit(125, w);
  set_error_unit(saved);
  EXPECT_EQ(fel1.code, 1002);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "TOO SMALL WORKSPACE");
  EXPECT_EQ(errors.text(), "");  // set, not written
  EXPECT_EQ(w[23], 0);
  EXPECT_EQ(w[7], 0);
  reserr();
  qinit(126, w);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(w[23], 500);
}

TEST(BreakCondition, NoneInitiallyAndAfterCbrini) {
  EXPECT_EQ(qbreak.text1, "NONE                ");
  qbreak.text1 = "T                   ";
  cbrini(Ws());
  EXPECT_EQ(qbreak.text1, "NONE                ");
}

TEST(StoreFileNames, BuiltInTheGivenFolder) {
  const i64 saved_device = postck.default_device;
  postck.default_device = 0;
  create_default_store_file_names("/tmp");
  EXPECT_EQ(std::string(trim_blanks(sstfil.current)), "/tmp/RESULT_001.ROVA3");
  EXPECT_EQ(sstfil.current.size(), 256u);
  EXPECT_EQ(sstfil.default_name, sstfil.current);
  EXPECT_EQ(sstfil.extension, "ROVA3");
  EXPECT_EQ(std::string(trim_blanks(bincdb.names[0])), "/tmp/BINARY_001.ROVA3");
  EXPECT_EQ(std::string(trim_blanks(bincdb.names[2])), "/tmp/PFCURVE_001.ROVA3");
  EXPECT_EQ(std::string(trim_blanks(tercdb.names[1])), "/tmp/MONOVAR_001.ROVA3");
  EXPECT_EQ(std::string(trim_blanks(tercdb.names[2])), "/tmp/LIQUIDUS_001.ROVA3");
  EXPECT_EQ(bincdb.names[1].size(), 512u);

  // The graphical front end names them by its console number.
  const i64 saved_console = connr.number;
  postck.default_device = 22;
  connr.number = 7;
  create_default_store_file_names("/tmp/");
  EXPECT_EQ(std::string(trim_blanks(sstfil.current)), "/tmp/RESULT_007.ROVA3");
  connr.number = saved_console;
  postck.default_device = saved_device;
}

TEST(StoreFileNames, BlankFolderGivesThePrivateTemporaryFolder) {
  const i64 saved_device = postck.default_device;
  postck.default_device = 0;
  create_default_store_file_names("   ");
  const std::string name(trim_blanks(sstfil.current));
  std::string folder = private_temp_folder();
  if (folder.empty()) folder = "/tmp/";
  EXPECT_EQ(name, folder + "RESULT_001.ROVA3");
  EXPECT_NE(name, "/tmp/RESULT_001.ROVA3");
  postck.default_device = saved_device;
}

}  // namespace
}  // namespace vn
