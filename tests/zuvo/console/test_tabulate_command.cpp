// TABULATE on handed-in lines over two stored Cu-Ni equilibria: a table
// written on the screen or into a file, and a name that is no table.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/compute_drivers_fixture.hpp"

namespace vn::testing {
namespace {

// Two equilibria, at 1000 and 1100 K, are saved into a workspace held by the fixture, and the GM
// of each is kept as the expected value. Commands go through run, which passes one line to qequic
// with that workspace and returns the error code it leaves. The tests capture what TABULATE writes
// and compare its rows with the kept values.
class Tabulate : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    load(shared_tdb("cuni_nims.tdb"), "CU NI");
    rova3_console_state().kgsama = -1;
    ASSERT_EQ(run(""), 0) << message();
    store_.assign(20000, 0);
    qsinit(20000, store());
    istfil.in_use = 0;
    qaxnum(z, w);
    reserr();
    qbsave(0, 0, z, w, store());
    for (const double t : {1000.0, 1100.0}) {
      ASSERT_EQ(run(concat({"SET_CONDITION T=", std::to_string(t), " P=101325 N=1 X(NI)=0.5"})), 0)
          << message();
      ASSERT_EQ(run("COMPUTE_EQUILIBRIUM"), 0) << message();
      gm_.push_back(value("GM"));
      qbsave(0, -1, z, w, store());
      ASSERT_EQ(code(), 0) << message();
    }
    ASSERT_EQ(run("ENTER_SYMBOL TABLE TAB1=T GM;"), 0) << message();
    ASSERT_EQ(run("ENTER_SYMBOL FUNCTION GD=GM(LIQUID)-GM(FCC_A1);"), 0) << message();
  }
  void TearDown() override {
    istfil.in_use = 1;
    DriverTest::TearDown();
  }
  // The view points into the vector's own buffer, so store_ must get its full size before the
  // first call and must not be resized while a view is in use.
  Ws store() { return Ws(store_.data()); }
  i64 run(const std::string& text) {
    std::string l = text;
    i64 pos = 0;
    qequic(l, pos, z, store(), w);
    return code();
  }
  // The table's lines as the screen shows them.
  void expect_table(const std::string& text) {
    const std::vector<std::string> lines = lines_of(text);
    // Four heading lines and two rows are indexed below; this stops a short listing from being
    // read past its end.
    ASSERT_GE(lines.size(), 6u) << text;
    EXPECT_EQ(lines[0], "") << text;
    EXPECT_EQ(lines[1], " Phase Region for:") << text;
    EXPECT_EQ(lines[2], "     FCC_A1") << text;
    EXPECT_TRUE(has(lines[3], "col-1=T")) << text;
    EXPECT_TRUE(has(lines[3], "col-2=GM")) << text;
    // Rows come in the order of saving: k = 1 reads lines[5] and expects 1100 and gm_[1]. Rounding
    // to six digits shifts a value by at most 5e-6 of itself, just inside the 6e-6 allowed.
    for (std::size_t k = 0; k < 2; ++k) {
      std::istringstream row(lines[4 + k]);
      double t = 0.0;
      double gm = 0.0;
      row >> t >> gm;
      EXPECT_DOUBLE_EQ(t, 1000.0 + 100.0 * static_cast<double>(k)) << text;
      // Six significant digits.
      EXPECT_NEAR(gm, gm_[k], 6e-6 * std::abs(gm_[k])) << text;
    }
  }

  std::vector<i64> store_;
  std::vector<double> gm_;
};

TEST_F(Tabulate, TableOnTheScreenAndInAFile) {
  std::string screen;
  {
    UnitCapture out(output_unit());
    ASSERT_EQ(run("TABULATE TAB1 SCREEN"), 0) << message();
    screen = out.text();
  }
  expect_table(screen);

  const std::string name = (folder_ / "tab1.txt").string();
  std::string written;
  {
    UnitCapture out(output_unit());
    ASSERT_EQ(run("TABULATE TAB1 " + name), 0) << message();
    written = out.text();
  }
  EXPECT_FALSE(has(written, "Phase Region")) << written;
  expect_table(read_file(name));
  // The file's unit was closed again.
  for (i64 unit = 50; unit <= 60; ++unit) EXPECT_FALSE(unit_is_open(unit)) << unit;
}

TEST_F(Tabulate, OnlyATableIsTabulated) {
  // GD exists but is a function, NOSUCH was never entered; both must give the same error.
  for (const char* name : {"GD", "NOSUCH"}) {
    SCOPED_TRACE(name);
    UnitCapture out(output_unit());
    EXPECT_EQ(run(concat({"TABULATE ", name, " SCREEN"})), 1600);
    EXPECT_EQ(message(), "NO SUCH TABLE ENTERED");
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "QBTBLE");
    // Cleared only after the code, message and name are checked, so the second name starts without
    // the first one's error.
    reserr();
    EXPECT_FALSE(has(out.text(), "Phase Region")) << out.text();
  }
}

}  // namespace
}  // namespace vn::testing
