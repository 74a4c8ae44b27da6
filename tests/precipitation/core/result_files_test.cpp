// The result files: their names and series, the groups of workspaces
// appended to them and read back, and the interfacial-energy expressions
// compiled again after a workspace has moved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "precipitation/precipitation.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn::testing {
namespace {

// Strips the blank padding of a fixed-width field, so that it can be compared with a plain string.
std::string bare(const std::string& s) { return std::string(trim_blanks(s)); }

// Each test in a fresh folder of its own, made the working directory.
class ResultFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    // The caller supplies the room: getwd writes into these 256 blanks, and TearDown trims the
    // padding before passing the name back to setwd.
    saved_.assign(256, ' ');
    getwd(saved_);
    // The process id keeps test processes running side by side apart, the test name the tests of
    // one process.
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_result_files_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    ASSERT_EQ(setwd(folder_.string()), 0);
    // These blocks are globals, so a file name, extension or count from an earlier test would
    // otherwise carry over into this one.
    tkwio = TkwioBlock();
    tkwfil.written = 0;
  }
  void TearDown() override {
    // The order matters: the unit is closed and the old working directory restored before the
    // folder holding both is removed. The error_code form of remove_all does not throw, so a
    // failed removal cannot fail the test.
    unit_close(tkwfil.unit);
    setwd(trim_blanks(saved_));
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    tkwio = TkwioBlock();
    reserr();
  }

  // A formatted workspace of n words with one record of marker words.
  static std::vector<i64> workspace(i64 n, i64 marker) {
    std::vector<i64> v(static_cast<std::size_t>(n), 0);
    // The view points into the vector's own storage. Returning the vector keeps that storage, but
    // this view ends here, so callers wrap the result in a Ws of their own.
    const Ws ws(v.data(), n);
    winit(n, 4, ws);
    i64 rec = 0;
    wtake(rec, marker, ws);
    // The marker is both the length and the content of the record: workspace(600, 5) holds a
    // record of five words, each equal to 5.
    for (i64 k = 0; k < marker; ++k) ws[rec + k] = marker;
    return v;
  }

  std::string saved_;
  std::filesystem::path folder_;
};

TEST_F(ResultFiles, NameAndExtensionOfANewFile) {
  struct Case {
    std::string given;
    std::string name;
    std::string extension;
  };
  // An empty name becomes the default one. RUN keeps its bare name, and only the extension field
  // receives NUV.
  const Case cases[] = {
      {"", "TKDATA.NUV", "NUV"}, {"RUN.ABC", "RUN.ABC", "ABC"}, {"RUN", "RUN", "NUV"}};
  for (const Case& c : cases) {
    tkwio.result_file = fixed_width(c.given, 256);
    // A value that no case expects, so a pass shows that tkfini wrote the extension itself, also
    // where the name has none.
    tkwio.extension = fixed_width("XYZ", 8);
    tkfini();
    ASSERT_EQ(fel1.code, 0) << c.given;
    EXPECT_EQ(bare(tkwio.result_file), c.name);
    EXPECT_EQ(bare(tkwio.extension), c.extension);
    EXPECT_TRUE(std::filesystem::exists(folder_ / c.name)) << c.name;
  }
}

TEST_F(ResultFiles, WorkingDirectoryGoesBeforeBareNamesOnly) {
  const std::string here = std::filesystem::current_path().string();
  std::string name = "RUN.NUV";
  fixpath(name);
  EXPECT_EQ(name, here + "/RUN.NUV");
  EXPECT_EQ(bare(tkwio.prefix), here + "/");
  // Names that come back unchanged: one that already has a directory, an empty one, and one of 250
  // characters, which together with the folder would exceed the 256 of the name field.
  for (const std::string& kept : {std::string("dir/RUN.NUV"), std::string(250, 'R'), std::string()}) {
    std::string same = kept;
    fixpath(same);
    EXPECT_EQ(same, kept);
  }
}

TEST_F(ResultFiles, SeriesNamesAreSplitIntoBaseNumberAndExtension) {
  struct Case {
    std::string name;
    std::string base;
    i64 series;
    std::string extension;
    std::string result;
  };
  // SN and three digits before the dot are split off as the series, so RUNSN012 gives RUN and 12;
  // without them the series is 1. The directory is dropped from the result name.
  const Case cases[] = {
      {"/data/RUNSN012.NUV", "RUN", 12, "NUV", "RUNSN012.NUV"},
      {"RUN.NUV", "RUN", 1, "NUV", "RUN.NUV"},
      {"RUN", "RUN", 1, "KEPT", "RUN"},
  };
  for (const Case& c : cases) {
    // Set again for each case because a name with an extension overwrites it; only the last case
    // leaves it in place.
    tkwio.extension = fixed_width("KEPT", 8);
    i64 series = 0;
    gparfnam(0, c.name, series);
    EXPECT_EQ(fel1.code, 0) << c.name;
    EXPECT_EQ(bare(tkwio.series_base), c.base) << c.name;
    EXPECT_EQ(series, c.series) << c.name;
    EXPECT_EQ(bare(tkwio.extension), c.extension) << c.name;
    EXPECT_EQ(bare(tkwio.result_file), c.result) << c.name;
  }
  // Depends on the last case above, which left RUN as the base and KEPT as the extension.
  // Reordering the cases changes the expected name. The number is padded to three digits.
  EXPECT_EQ(series_file_name(12), "RUNSN012.KEPT");
  // Letters where the number belongs: series 1 and the read error left.
  i64 series = 0;
  gparfnam(0, "RUNSNX.NUV", series);
  EXPECT_EQ(series, 1);
  EXPECT_NE(fel1.code, 0);
  reserr();
}

TEST_F(ResultFiles, GroupsAppendedAreReadBackInOrder) {
  std::vector<i64> rova3 = workspace(600, 5);
  std::vector<i64> rez = workspace(600, 6);
  std::vector<i64> first = workspace(kPrecipitationWords, 7);
  tkfini();
  ASSERT_EQ(fel1.code, 0);
  tkaddw(3, Ws(rova3.data(), 600), Ws(rez.data(), 600), Ws(first.data(), kPrecipitationWords));
  ASSERT_EQ(fel1.code, 0) << bare(fel2.message);
  EXPECT_EQ(tkwfil.written, 1);
  // This append leaves no group for tkread to return: the second read below has to find marker 9
  // of the later append, not 7 again.
  tkaddw(0, Ws(rova3.data(), 600), Ws(rez.data(), 600), Ws(first.data(), kPrecipitationWords));
  std::vector<i64> second = workspace(kPrecipitationWords, 9);
  tkaddw(1, Ws(rova3.data(), 600), Ws(rez.data(), 600), Ws(second.data(), kPrecipitationWords));
  ASSERT_EQ(fel1.code, 0) << bare(fel2.message);
  EXPECT_FALSE(unit_is_open(tkwfil.unit));

  std::vector<i64> read(static_cast<std::size_t>(kPrecipitationWords), 0);
  const Ws target(read.data(), kPrecipitationWords);
  // The mode goes both ways. Passing 0 starts with the first group and 1 goes on to the next; on
  // return 1 means a group was read and -1 that none is left, which is not an error.
  i64 mode = 0;
  i64 entry = 0;
  tkread(mode, target, entry);
  EXPECT_EQ(mode, 1);
  EXPECT_GT(entry, 0);
  // Captures the buffer by reference, so the same check serves each later read into it. The marker
  // record lies near the front, as it was the first one taken.
  const auto holds_marker = [&read](i64 marker) {
    for (std::size_t k = 0; k < 200; ++k) {
      if (read[k] == marker) return true;
    }
    return false;
  };
  EXPECT_TRUE(holds_marker(7));
  mode = 1;
  tkread(mode, target, entry);
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(holds_marker(9));
  mode = 1;
  tkread(mode, target, entry);
  EXPECT_EQ(mode, -1);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(ResultFiles, AppendToAMissingFileFailsWithTheUnitClosed) {
  std::vector<i64> w = workspace(kPrecipitationWords, 7);
  // Only the name is set. tkfini, which would create the file, is deliberately not called.
  tkwio.result_file = fixed_width("MISSING.NUV", 256);
  tkaddw(0, Ws(), Ws(), Ws(w.data(), kPrecipitationWords));
  EXPECT_NE(fel1.code, 0);
  EXPECT_FALSE(unit_is_open(tkwfil.unit));
  EXPECT_EQ(tkwfil.written, 0);
  reserr();
}

TEST(InterfacialEnergyExpressions, CompiledAgainAfterTheWorkspaceMoved) {
  reserr();
  std::vector<i64> words(static_cast<std::size_t>(kPrecipitationWords), 0);
  Ws w(words.data(), kPrecipitationWords);
  iniwst(w);
  i64 root = 0;
  const i64 classes[] = {2};
  const i64 sizes[] = {1};
  // One precipitate with two classes, one initial size class and two elements. The second class
  // stays without an expression for comparison.
  alldat2(root, 1, classes, sizes, 2, w);
  ASSERT_EQ(fel1.code, 0);
  const i64 k = RootView(w, root)[proot::kFirstClass];
  const ClassView c(w, k);
  const std::string expression = "0.2+0*R*T";
  c[pclass::kEnergyOption] = 4;
  // The text is packed into workspace words, so its length is kept separately and has to change
  // together with it, as for the shorter text below.
  c[pclass::kEnergyTextLength] = static_cast<i64>(expression.size());
  storc(static_cast<i64>(expression.size()), c.words_from(pclass::kEnergyText), expression);
  c[pclass::kEnergyFunction] = 123456;  // an address from before the move
  restsurf(root, w);
  ASSERT_EQ(fel1.code, 0) << bare(fel2.message);
  const i64 compiled = c[pclass::kEnergyFunction];
  // A function address is an index into this workspace, hence the bounds. The stale value is
  // excluded separately because it might lie within them.
  EXPECT_GE(compiled, 1);
  EXPECT_LT(compiled, kPrecipitationWords);
  EXPECT_NE(compiled, 123456);
  // The second class has no expression and keeps its word.
  const ClassView other(w, c[pclass::kNext]);
  EXPECT_EQ(other[pclass::kEnergyFunction], 0);

  // An expression that does not compile ends the pass with the error set
  // and no function for the class.
  const std::string bad = "1+*R";
  c[pclass::kEnergyTextLength] = static_cast<i64>(bad.size());
  storc(static_cast<i64>(bad.size()), c.words_from(pclass::kEnergyText), bad);
  // Output is redirected for the failing call only and restored before the checks.
  set_output_unit(0);
  restsurf(root, w);
  set_output_unit(kStdoutUnit);
  EXPECT_NE(fel1.code, 0);
  // The word held a valid address from the first pass, so 0 shows that it was cleared and not left
  // on the old function.
  EXPECT_EQ(c[pclass::kEnergyFunction], 0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
