// LIST_DATA_TABLE in process on stored Cu-Ni lines: the names rewritten
// from the value writer's items, the table file (".tab" added, closed
// after the command, an existing one kept unless overwriting is
// confirmed), and the Y axis and curve state put back on every way out.
#include <filesystem>

#include "post/post_fixture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

TEST(DataTableNames, ItemsBecomeTabSeparatedNames) {
  std::string text = fixed_width("col-1=AAA,@col-2=BBB,@", 40);
  lp3cln(text, 40);
  EXPECT_EQ(trim_blanks(text), "AAA\tBBB\t");
  EXPECT_EQ(text.size(), 40U);
  text = fixed_width("col-1=T,@", 20);
  lp3cln(text, 20);
  EXPECT_EQ(trim_blanks(text), "T\t");
}

class DataTable : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    kept_file_ = istfil.in_use;
    istfil.in_use = 0;
    set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
    qaxnum(z, w);
    s_ = new_store(20000);
    for (int l = 0; l < 2; ++l) {
      qbsave(0, 5, z, w, s_);
      for (int p = 0; p < 3; ++p) qbsave(0, -1, z, w, s_);
    }
    ASSERT_EQ(code(), 0) << message();
    post_.assign(40000, 0);
    post()[psth::kSize] = 40000;
    dir_ = std::filesystem::path(::testing::TempDir()) / ("vn_table_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    diri("SET_DIAGRAM_AXIS X T");
    diri("SET_DIAGRAM_AXIS Y NP(*) *");
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    istfil.in_use = kept_file_;
    StepMapTest::TearDown();
  }
  Ws post() { return Ws(post_.data()); }
  std::string diri(const std::string& line) {
    UnitCapture out(output_unit());
    i64 module = 99;
    cpostp(line, post(), Ws(), z, s_, w, module, 1);
    return out.text();
  }
  std::vector<i64> y_record() {
    const i64 ya = post()[psth::kYAxis];
    return std::vector<i64>(post().at(ya), post().at(ya) + paw::kSize);
  }
  std::vector<i64> post_;
  Ws s_;
  i64 kept_file_ = 0;
  std::filesystem::path dir_;
};

TEST_F(DataTable, FileGetsTheTabExtensionAndIsClosed) {
  const std::vector<i64> before = y_record();
  const std::string name = (dir_ / "values").string();
  std::string out = diri("LIST_DATA_TABLE " + name);
  EXPECT_FALSE(has(out, "ERROR")) << out;
  const std::filesystem::path file = dir_ / "values.tab";
  ASSERT_TRUE(std::filesystem::exists(file)) << out;
  const std::vector<std::string> lines = lines_of(read_file(file));
  ASSERT_EQ(lines.size(), 7U) << read_file(file);
  EXPECT_EQ(lines[0].substr(0, 3), "T\t ");
  for (i64 u = 1; u <= 200; ++u) EXPECT_NE(unit_path(u), file.string()) << "unit " << u << " left open";
  EXPECT_EQ(y_record(), before);
  EXPECT_EQ(itzzc.curves_ready, 0);
  EXPECT_EQ(cxytbb.table_columns, 0);
  EXPECT_EQ(iqcons("TMP00001", z), 0);
  // An existing file stays unless overwriting is confirmed.
  std::filesystem::resize_file(file, 0);
  diri("LIST_DATA_TABLE " + file.string() + " N");
  EXPECT_EQ(std::filesystem::file_size(file), 0U);
  diri("LIST_DATA_TABLE " + file.string() + " Y");
  EXPECT_GT(std::filesystem::file_size(file), 0U);
}

TEST_F(DataTable, FailureOfTheExtractionStillRestoresTheAxis) {
  const std::vector<i64> before = y_record();
  // A file-backed store whose file cannot be opened: the extraction fails.
  istfil.in_use = 1;
  const std::string kept = sstfil.current;
  sstfil.current = fixed_width((dir_ / "missing" / "none.ROVA3").string(), sstfil.current.size());
  const std::string out = diri("LIST_DATA_TABLE " + (dir_ / "failed").string());
  sstfil.current = kept;
  istfil.in_use = 0;
  EXPECT_TRUE(has(out, "*** ERROR")) << out;
  EXPECT_EQ(y_record(), before);
  EXPECT_EQ(cxytbb.table_columns, 0);
  for (i64 u = 1; u <= 200; ++u) EXPECT_NE(unit_path(u), (dir_ / "failed.tab").string()) << "unit " << u;
  EXPECT_EQ(iqcons("TMP00001", z), 0);
  // A later table is written as usual.
  diri("LIST_DATA_TABLE " + (dir_ / "later").string());
  EXPECT_TRUE(std::filesystem::exists(dir_ / "later.tab"));
}

}  // namespace
}  // namespace vn::testing
