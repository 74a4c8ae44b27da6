// The database list file, the value-pair readers and the free-unit finder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

// Each test gets a working directory of its own, named by process id and test name, because the
// code under test opens files by bare name, such as pairs.txt.
class ResultUtilities : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    saved_.assign(256, ' ');
    getwd(saved_);
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_result_utilities_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    ASSERT_EQ(setwd(folder_.string()), 0);
  }
  void TearDown() override {
    // The old directory is restored first, so that the process no longer stands in the folder
    // being deleted. The error_code overload reports a failed removal through ec instead of
    // throwing.
    setwd(trim_blanks(saved_));
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    reserr();
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }

  std::string saved_;
  std::filesystem::path folder_;
};

TEST_F(ResultUtilities, DatabaseListSections) {
  std::string text = "before any marker\n/***/! THERMODYNAMIC\nTCFE Steels\n";
  // Markers may have text on either side and keywords in either case; lines ahead of the first
  // marker belong to no list.
  text += "x /***/! kinetic y\nMOBFE\nmob2\nsome text /***/! PROPERTY\n";
  for (int i = 0; i < 120; ++i) {
    text += numbered("P", i);
    text += '\n';
  }
  write("TKDBLIST.NVQ", text);
  DatabaseList thermo, kinetic, property;
  // Stale text in every row, so that the blank thermo[1] below proves that dbread clears rows it
  // does not fill.
  thermo.fill("old");
  dbread(thermo, kinetic, property, 12);
  EXPECT_EQ(thermo[0], "TCFE Steels ");
  EXPECT_EQ(thermo[1], std::string(12, ' '));
  EXPECT_EQ(kinetic[0], fixed_width("MOBFE", 12));
  EXPECT_EQ(kinetic[1], fixed_width("mob2", 12));
  // A section longer than its list keeps its first 99 lines.
  EXPECT_EQ(property[0], fixed_width("P0", 12));
  EXPECT_EQ(property[98], fixed_width("P98", 12));
  // The 21 surplus lines, P99 to P119, are dropped without an error.
  EXPECT_EQ(fel1.code, 0);

  // Without the file: blank lists.
  std::filesystem::remove(folder_ / "TKDBLIST.NVQ");
  dbread(thermo, kinetic, property, 4);
  EXPECT_EQ(thermo[0], "    ");
  EXPECT_EQ(property[98], "    ");
}

TEST_F(ResultUtilities, ValuePairsAsManyAsAskedOrTheWholeFile) {
  std::string text;
  for (int i = 1; i <= 5; ++i) {
    // The loop number becomes the last exponent digit: i = 1 gives 1.0E+01 = 10, i = 5 gives
    // 1.0E+05.
    text += "  " + std::string("1.0000000000E+0") + std::to_string(i) + "  2.5000000000E-01\n";
  }
  write("pairs.txt", text);
  std::vector<double> x(10, -1.0), y(10, -1.0);
  // Ten pairs asked of a five-line file: x[5] must keep its -1.
  rrfile("pairs.txt", x.data(), y.data(), 10);
  EXPECT_DOUBLE_EQ(x[0], 10.0);
  EXPECT_DOUBLE_EQ(x[4], 1e5);
  EXPECT_DOUBLE_EQ(y[4], 0.25);
  EXPECT_EQ(x[5], -1.0);
  std::vector<double> a(10, 0.0), b(10, 0.0);
  // nrrfile is given no limit, so both arrays must have room for the whole file.
  EXPECT_EQ(nrrfile("pairs.txt", a.data(), b.data()), 5);
  rrfile("pairs.txt", a.data(), b.data(), 2);
  EXPECT_EQ(nrrfile("missing.txt", a.data(), b.data()), 0);
}

TEST_F(ResultUtilities, FirstFreeUnitFrom200) {
  for (i64 u = 200; u <= 201; ++u) ASSERT_TRUE(unit_open(u, (folder_ / "u").string(), UnitAccess::write));
  i64 unit = 0;
  // With 200 and 201 taken the search reaches 202, which is both returned and stored through the
  // optional pointer.
  EXPECT_EQ(newunit(&unit), 202);
  EXPECT_EQ(unit, 202);
  unit_close(200);
  unit_close(201);
  EXPECT_EQ(newunit(), 200);
}

TEST(PropertyDatabase, NamesThatAreNotOneItemAreRefused) {
  reserr();
  std::vector<i64> words(static_cast<std::size_t>(kPrecipitationWords), 0);
  Ws w(words.data(), kPrecipitationWords);
  iniwst(w);
  i64 root = 0;
  const i64 classes[] = {1};
  const i64 sizes[] = {1};
  alldat2(root, 1, classes, sizes, 1, w);
  // No element record names a REZ element: only the database name counts.
  for (const std::string name : {"PROP;SAVE", "@X", "A B", "P!", "P,Q"}) {
    // Cleared for each name, so that a 1235 left by the previous one cannot pass the check.
    reserr();
    dbprop(root, name, Ws(), Ws(), Ws(), Ws(), w);
    EXPECT_EQ(fel1.code, 1235) << name;
  }
  reserr();
}

}  // namespace
}  // namespace vn::testing
