// The table of a TABLE symbol over stored lines: one heading per line, one
// row per stored point, suspended lines left out, and a line that runs on
// through the buffers of the store file headed once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

constexpr i64 kUnit = 57;

class TableWriter : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    saved_name_ = sstfil.current;
    set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
    qaxnum(z, w);
    // TAB: the temperature and the amount of FCC_A1.
    i64 f = 0;
    qcrfun(syw::kTable, f, "TAB", z);
    for (const char* column : {"T", "NP(FCC_A1)"}) {
      i64 c = 0;
      i64 indices[4] = {};
      i64 pos = 1;
      i64 no_index = 0;
      qvfind(std::string(column) + " ", pos, c, no_index, indices, z, w);
      qcrpar(f, c, indices, 0, 0, 0, nullptr, nullptr, z);
    }
    ASSERT_EQ(code(), 0) << message();
    table_ = iqcons("TAB", z);
    ASSERT_LT(table_, 0);
  }
  void TearDown() override {
    sstfil.current = saved_name_;
    if (!file_.empty()) std::filesystem::remove(file_);
    StepMapTest::TearDown();
  }

  // Stores the current equilibrium at temperature t (the amount of FCC_A1
  // t/1000) as the next point of the open line.
  void point(double t, Ws s) {
    i64 pot = 0;
    qpfind(pot, 1, 0, z);
    storr(pot + ptw::kValue, z, t);
    storr(record("FCC_A1") + zpw::kAmount, z, t / 1000.0);
    qssave(0, 1, z, w, s);
    ASSERT_EQ(code(), 0) << message();
  }
  double temperature() {
    i64 pot = 0;
    qpfind(pot, 1, 0, z);
    return loadr(pot + ptw::kValue, z);
  }
  std::string tabulate(Ws s) {
    UnitCapture out(kUnit);
    qwtabw(kUnit, table_, z, w, s);
    return out.text();
  }
  // The head line as the table routine writes it.
  std::string head() {
    UnitCapture out(kUnit);
    i64 count = 0;
    qwthed(kUnit, table_, 0, 0, count, 6, z, w);
    EXPECT_EQ(count, 2);
    return out.text();
  }
  // The rows expected for points at these temperatures: T and NP(FCC_A1)
  // with 6 digits.
  static std::string rows(const std::vector<double>& ts) {
    std::string text;
    for (const double t : ts) {
      text += concat({"  ", fmt_e(t, 12, 5, 1), "  ", fmt_e(t / 1000.0, 12, 5, 1), "\n"});
    }
    return text;
  }
  static std::string heading(const std::string& head) {
    return "\n Phase Region for:\n     LIQUID\n     FCC_A1\n" + head;
  }

  i64 table_ = 0;
  std::string saved_name_;
  std::filesystem::path file_;
};

TEST_F(TableWriter, EveryLineOfTheStoreWorkspaceButSuspendedOnes) {
  istfil.in_use = 0;
  Ws s = new_store(20000);
  const std::string h = head();
  qssave(0, 0, z, w, s);
  point(1500, s);
  point(1510, s);
  qssave(0, 0, z, w, s);
  point(1600, s);
  qssave(0, 0, z, w, s);
  point(1700, s);
  point(1710, s);
  // The second line is suspended.
  const i64 second = rword(s, s[storeh::kFirstRegion], region::kNext);
  rword(s, second, region::kSuspended) = 1;

  const std::string out = tabulate(s);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(out, heading(h) + rows({1500, 1510}) + heading(h) + rows({1700, 1710})) << out;
}

TEST_F(TableWriter, LineThroughSeveralBuffersOfTheStoreFileIsHeadedOnce) {
  file_ = std::filesystem::temp_directory_path() /
          ("vn_table_writer_" + std::to_string(::getpid()) + ".ROVA3");
  copy_to_width(sstfil.current, file_.string());
  fsinit(istfil.unit, file_.string(), istfil.file_type);
  ASSERT_EQ(code(), 0) << message();
  constexpr i64 kSize = 600;
  Ws s = new_store(kSize);
  const std::string h = head();
  qssave(0, 0, z, w, s);
  std::vector<double> ts;
  for (int k = 0; k < 12; ++k) {
    ts.push_back(1000.0 + 10.0 * k);
    point(ts.back(), s);
  }
  // The last buffer goes to the file as a STEP ends.
  fsopen(istfil.unit, file_.string(), istfil.file_type);
  fsaddw(istfil.unit, 3, s);
  unit_close(istfil.unit);
  ASSERT_EQ(code(), 0) << message();
  // Which points begin a further buffer.
  std::vector<double> expected;
  {
    std::vector<i64> words(kSize);
    Ws b(words.data());
    fsopen(istfil.unit, file_.string(), istfil.file_type);
    i64 mode = 0;
    for (;;) {
      i64 entry = 0;
      i64 state = 0;
      fsread(istfil.unit, 3, mode, entry, state, kSize, b);
      if (code() != 0 || mode == -1) break;
      for (i64 p = rword(b, b[storeh::kFirstRegion], region::kFirstPoint); p > 0;
           p = rword(b, p, stored::kNext)) {
        qsload(p, b, z, w);
        expected.push_back(temperature());
      }
    }
    unit_close(istfil.unit);
  }
  ASSERT_EQ(code(), 0) << message();
  ASSERT_GT(expected.size(), ts.size()) << "one buffer only";
  // Each point once, the last one of a buffer again at the start of the next.
  std::vector<double> unique = expected;
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  EXPECT_EQ(unique, ts);

  // The live store is emptied: only the file is read.
  qsinit(kSize, s);
  const std::string out = tabulate(s);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(out, heading(h) + rows(expected)) << out;
}

TEST_F(TableWriter, ScheilResultWithoutScheilDataAddsNoRows) {
  file_ = std::filesystem::temp_directory_path() /
          ("vn_table_writer_scheil_" + std::to_string(::getpid()) + ".ROVA3");
  copy_to_width(sstfil.current, file_.string());
  fsinit(istfil.unit, file_.string(), istfil.file_type);
  Ws s = new_store(20000);
  const std::string h = head();
  qssave(0, 0, z, w, s);
  point(1500, s);
  point(1510, s);
  fsopen(istfil.unit, file_.string(), istfil.file_type);
  fsaddw(istfil.unit, 3, s);
  unit_close(istfil.unit);
  ASSERT_EQ(code(), 0) << message();
  // Marked as a Scheil result, but no Scheil module has left data.
  setb(12, &z[r3h::kOptions]);
  const std::string out = tabulate(s);
  clrb(12, &z[r3h::kOptions]);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(out, heading(h) + rows({1500, 1510})) << out;
}

TEST_F(TableWriter, StoreFileThatCannotBeReadEndsWithItsError) {
  copy_to_width(sstfil.current, "/nonexistent/vn_table_writer.ROVA3");
  istfil.in_use = 1;
  Ws s = new_store(20000);
  const std::string h = head();
  qssave(0, 0, z, w, s);
  point(1500, s);
  // The points in the store workspace are written first.
  const std::string out = tabulate(s);
  EXPECT_NE(code(), 0);
  reserr();
  EXPECT_EQ(out, heading(h) + rows({1500})) << out;
}

}  // namespace
}  // namespace vn::testing
