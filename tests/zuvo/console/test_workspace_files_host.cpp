// A session saved at the `vn` prompt and read back after the module was
// reinitialised: the conditions and the computed phases are those of
// before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using SaveFileHost = ConsoleHost;

TEST_F(SaveFileHost, ASavedSessionComesBackAfterReinitiateModule) {
  Options options;
  options.cwd = console_root();
  const std::string file = (dir_ / "pbsn1").string();
  const RunResult run = vn(
      "GOTO_MODULE TDB\n"
      "SWITCH_DATABASE USER ../shared/data/tdb/pbsn.tdb\n"
      "DEFINE_ELEMENTS PB SN\n"
      "GET_DATA\n"
      "GOTO_MODULE ROVA3\n"
      "SET_CONDITION T=450 P=101325 N=1 X(SN)=0.3\n"
      "COMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE NP(*)\n"
      "SAVE_WORKSPACES " + file + "\n"
      "REINITIATE_MODULE\n"
      "LIST_CONDITIONS\n"
      "READ_WORKSPACES " + file + "\n"
      "LIST_CONDITIONS\n"
      "COMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE NP(*)\n"
      "EXIT\n",
      options);
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string& out = run.out;
  auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  };
  // Listed once: after the read, not after the reinitiation.
  EXPECT_EQ(count(" T=450, P=101325, N=1, X(SN)=0.3\n"), 1u) << out;
  // The same phases before the save and after the read.
  EXPECT_EQ(count("NP(FCC_A1)"), 2u) << out;
  EXPECT_EQ(count("NP(BCT_A5)"), 2u) << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// A save file as 8-byte words, each 512-word record whole.
std::vector<std::int64_t> file_words(const std::filesystem::path& path) {
  const std::string bytes = read_file(path);
  std::vector<std::int64_t> words((bytes.size() + 4095) / 4096 * 512, 0);
  std::memcpy(words.data(), bytes.data(), bytes.size());
  return words;
}

void write_words(const std::filesystem::path& path, const std::vector<std::int64_t>& words) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(words.data()),
            static_cast<std::streamsize>(words.size() * sizeof(std::int64_t)));
}

// Pb-Sn saved with a table, then stepped in T: the save file holds the
// workspaces and the stored results.
std::string pbsn_step_session(const std::string& file) {
  return "GOTO_MODULE TDB\n"
         "SWITCH_DATABASE USER ../shared/data/tdb/pbsn.tdb\n"
         "DEFINE_ELEMENTS PB SN\n"
         "GET_DATA\n"
         "GOTO_MODULE ROVA3\n"
         "SET_CONDITION T=450 P=101325 N=1 X(SN)=0.3\n"
         "COMPUTE_EQUILIBRIUM\n"
         "ENTER_SYMBOL TABLE TAB1=T GM;\n"
         "SET_AXIS_VARIABLE 1 T 420 480 10\n"
         "SAVE_WORKSPACES " + file + "\n"
         "STEP_WITH_OPTIONS NORMAL\n"
         "EXIT\n";
}

using StoreFileHost = ConsoleHost;

// READ_WORKSPACES reads: the file is the same, byte for byte, afterwards,
// whether it holds stored results or not.
TEST_F(StoreFileHost, ReadWorkspacesLeavesItsFileAsItWas) {
  Options options;
  options.cwd = console_root();
  const std::string file = (dir_ / "stepped").string();
  const RunResult made = vn(pbsn_step_session(file), options);
  ASSERT_EQ(made.status, 0) << made.out;
  const std::string before = read_file(file + ".ROVA3");
  ASSERT_FALSE(before.empty()) << made.out;
  const RunResult read = vn("GOTO_MODULE ROVA3\nREAD_WORKSPACES " + file + "\nLIST_CONDITIONS\n"
                            "READ_WORKSPACES " + file + "\nEXIT\n", options);
  EXPECT_EQ(read.status, 0) << read.out;
  EXPECT_TRUE(has(read.out, " T=450, P=101325, N=1, X(SN)=0.3")) << read.out;
  EXPECT_FALSE(has(read.out, "ERROR")) << read.out;
  EXPECT_TRUE(read_file(file + ".ROVA3") == before);
}

// A store file whose second block is damaged in two words (a region's first
// point on the header, a phase entry's link far outside the workspace):
// AMEND_STORED_EQUILIBRIA and TABULATE end with the reader's error, and the
// session goes on to EXIT.
TEST_F(StoreFileHost, DamagedStoreBlockEndsAmendAndTabulateWithAnError) {
  Options options;
  options.cwd = console_root();
  const std::string file = (dir_ / "stepped").string();
  const RunResult made = vn(pbsn_step_session(file), options);
  ASSERT_EQ(made.status, 0) << made.out;
  const std::filesystem::path path = file + ".ROVA3";
  std::vector<std::int64_t> f = file_words(path);
  constexpr std::int64_t kRecord = 512;
  // Header: word 3 the next free record, words 10 and 11 the first and last
  // entry of list 3; an entry header's word 4 its number of words.
  const std::int64_t entry = f[9];
  ASSERT_GT(entry, 1) << made.out;
  const std::int64_t n = f[static_cast<std::size_t>((entry - 1) * kRecord + 3)];
  ASSERT_GT(n, 100);
  std::vector<std::int64_t> block(f.begin() + entry * kRecord, f.begin() + entry * kRecord + n);
  const auto word = [&block](std::int64_t k) -> std::int64_t& { return block[static_cast<std::size_t>(k - 1)]; };
  const std::int64_t region = word(3);
  ASSERT_GT(region, 0);
  const std::int64_t last_point = word(region + 2);
  ASSERT_GT(last_point, 0);
  word(word(last_point + 12)) = std::int64_t{1} << 40;  // its first phase entry's link
  word(region + 1) = 3;                                   // the region's first point
  // Appended as the second block of list 3.
  const std::int64_t at = f[2];
  const std::int64_t reserved = (n + 1) / kRecord + 20;
  f.resize(static_cast<std::size_t>((at + (n + kRecord - 1) / kRecord) * kRecord), 0);
  std::fill(f.begin() + (at - 1) * kRecord, f.begin() + at * kRecord, 0);
  f[static_cast<std::size_t>((at - 1) * kRecord + 2)] = reserved;
  f[static_cast<std::size_t>((at - 1) * kRecord + 3)] = n;
  std::copy(block.begin(), block.end(), f.begin() + at * kRecord);
  f[static_cast<std::size_t>((f[10] - 1) * kRecord)] = at;
  f[10] = at;
  f[11] = at;
  f[2] = at + reserved;
  write_words(path, f);

  const RunResult run = vn("GOTO_MODULE ROVA3\nREAD_WORKSPACES " + file + "\n"
                           "AMEND_STORED_EQUILIBRIA L * SCREEN\n"
                           "TABULATE TAB1 SCREEN\n"
                           "SHOW_VALUE T\nEXIT\n", options);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(has(run.out, "1237 IN QLSTAE:  DAMAGED BLOCK ON STORE FILE")) << run.out;
  EXPECT_TRUE(has(run.out, "1237 IN QWTABW:  DAMAGED BLOCK ON STORE FILE")) << run.out;
  // The sound first block was listed and tabulated before.
  EXPECT_TRUE(has(run.out, " BLOCK #")) << run.out;
  EXPECT_TRUE(has(run.out, "col-1=T")) << run.out;
  // SHOW_VALUE ran after them.
  const std::size_t tabulated = run.out.find("1237 IN QWTABW");
  EXPECT_NE(run.out.find("T=", tabulated == std::string::npos ? 0 : tabulated), std::string::npos) << run.out;
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

using SavedMapHost = ConsoleHost;

// The lines of a table from its first row of values on (what precedes them
// names the file and the time).
std::string table_rows(const std::string& out) {
  const std::size_t at = out.find("col-1=T");
  return at == std::string::npos ? std::string() : out.substr(at);
}

// A Cu-Ni MAP saved with its results and read back in a new session: the
// stored lines tabulate as they did before the save. The reader copies
// only the words in use of the saved workspaces, which the table relies on.
TEST_F(SavedMapHost, TableOfAMapReadBackIsTheTableBeforeTheSave) {
  Options options;
  options.cwd = console_root();
  const std::string file = (dir_ / "cuni_map").string();
  const RunResult made = vn("GOTO_MODULE TDB\n"
                            "SWITCH_DATABASE USER ../shared/data/tdb/cuni_nims.tdb\n"
                            "DEFINE_ELEMENTS CU NI\n"
                            "GET_DATA\n"
                            "GOTO_MODULE ROVA3\n"
                            "SET_CONDITION T=1500 P=101325 N=1 X(NI)=0.3\n"
                            "ENTER_SYMBOL TABLE TAB1=T X(LIQUID,NI) X(FCC_A1,NI);\n"
                            "SET_AXIS_VARIABLE 1 X(NI) 0 1 0.01\n"
                            "SET_AXIS_VARIABLE 2 T 1300 1800 10\n"
                            "SAVE_WORKSPACES " + file + " Y\n"
                            "MAP\n"
                            "TABULATE TAB1 SCREEN\n"
                            "EXIT\n",
                            options);
  ASSERT_EQ(made.status, 0) << made.out;
  const std::string before = table_rows(made.out);
  ASSERT_FALSE(before.empty()) << made.out;
  const RunResult read = vn("GOTO_MODULE ROVA3\nREAD_WORKSPACES " + file + "\nTABULATE TAB1 SCREEN\nEXIT\n",
                            options);
  EXPECT_EQ(read.status, 0) << read.out;
  EXPECT_FALSE(has(read.out, "ERROR")) << read.out;
  EXPECT_EQ(table_rows(read.out), before) << read.out;
}

}  // namespace
}  // namespace vn::testing
