// AMEND_STORED_EQUILIBRIA over two stored lines of Cu-Ni: the range reader,
// the listing, suspending and restoring regions in the store workspace and
// in the store file, and taking a stored point out as the current
// equilibrium.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

constexpr i64 kAll = 2147483647;

class AmendStored : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    saved_flag_ = istfil.in_use;
    istfil.in_use = 0;
    set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
    qaxnum(z, w);
    s_ = new_store(40000);
    // Line 1 at 1500, 1490, 1480 K; line 2 at 1470 and 1460 K.
    line_of({1500, 1490, 1480});
    line_of({1470, 1460});
    // The equilibrium that is current when the command begins.
    conditions(1550, 101325, 1);
    ASSERT_EQ(compute(), 0) << message();
  }
  void TearDown() override {
    istfil.in_use = saved_flag_;
    StepMapTest::TearDown();
  }

  void line_of(const std::vector<double>& temperatures) {
    qbsave(0, 0, z, w, s_);
    for (const double t : temperatures) {
      conditions(t, 101325, 1);
      ASSERT_EQ(compute(), 0) << message();
      qbsave(0, -1, z, w, s_);
      ASSERT_EQ(code(), 0) << message();
    }
  }

  // The command on a line of answers; what it wrote on the output unit.
  std::string amend(const std::string& answers) {
    UnitCapture out(output_unit());
    AnswersFromLineOnly only;
    std::string l = fixed_width(answers, 256);
    i64 pos = 0;
    qlstae(l, pos, z, s_, w);
    return out.text();
  }

  std::vector<i64> suspended(Ws s) {
    std::vector<i64> flags;
    for (i64 r = s[storeh::kFirstRegion]; r > 0; r = rword(s, r, region::kNext)) {
      flags.push_back(rword(s, r, region::kSuspended));
    }
    return flags;
  }

  i64 saved_flag_ = 0;
  Ws s_;
};

TEST(RangeAnswers, ListsAndInvalidAnswers) {
  struct Case {
    const char* answer;
    std::vector<i64> list;
    i64 help;
  };
  const std::vector<Case> cases = {
      {"3", {3}, 0},
      {"2-5", {-2, 5}, 0},
      {"2:5", {-2, 5}, 0},
      {"<4", {-1, 3}, 0},
      {">7", {-8, kAll}, 0},
      {"1,3 6-8", {1, 3, -6, 8}, 0},
      {"*", {-1, kAll}, 0},
      {"2-5?", {-2, 5}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    AnswersFromLineOnly only;
    std::string l = fixed_width(c.answer, 80);
    i64 pos = 0;
    std::vector<i64> list;
    i64 help = 0;
    getrng(l, pos, list, help);
    ASSERT_EQ(fel1.code, 0) << fel2.message;
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(help, c.help);
  }
  EXPECT_TRUE(in_range_list({1, 3, -6, 8}, 7));
  EXPECT_FALSE(in_range_list({1, 3, -6, 8}, 5));

  for (const char* bad : {"0", "-3", "2 x"}) {
    SCOPED_TRACE(bad);
    AnswersFromLineOnly only;
    std::string l = fixed_width(bad, 80);
    i64 pos = 0;
    std::vector<i64> list;
    i64 help = 0;
    getrng(l, pos, list, help);
    EXPECT_EQ(fel1.code, 1236);
    EXPECT_EQ(trim_blanks(fel2.message), " INVALID RANGE");
    reserr();
  }
}

TEST_F(AmendStored, ListShowsRegionsPhasesAxisRangeAndOtherConditions) {
  const std::string out = amend("L * SCREEN");
  ASSERT_EQ(code(), 0) << message();
  const std::vector<std::string> lines = lines_of(out);
  EXPECT_TRUE(has(out, " AXIS VARIABLE(S) USED FOR MAPPING:"));
  EXPECT_TRUE(has(out, "\n Axis No 1: T=1550 ")) << out;  // the axis listing of the heading
  EXPECT_TRUE(has(out, " BLOCK #1   REGION #1, 3 calculated steps"));
  EXPECT_TRUE(has(out, " BLOCK #1   REGION #2, 2 calculated steps"));
  // Both phases are stable over the first line: no "+" after the last.
  bool phases = false;
  for (const std::string& l : lines) {
    if (!l.starts_with("  PHASES    :")) continue;
    phases = true;
    EXPECT_TRUE(has(l, "LIQUID")) << l;
    EXPECT_FALSE(l.ends_with("+")) << l;
  }
  EXPECT_TRUE(phases);
  // The axis line: condition, then the value at the first and at the last
  // point from columns 36 and 62.
  std::vector<std::string> axis;
  for (const std::string& l : lines) {
    if (l.starts_with("  Axis No  1: T")) axis.push_back(l);
  }
  ASSERT_EQ(axis.size(), 2u) << out;
  for (const std::string& l : axis) {
    ASSERT_GE(l.size(), 66u);
    EXPECT_EQ(l.substr(35, 13), " mapped from ");
    EXPECT_EQ(l.substr(61, 4), " to ");
  }
  EXPECT_TRUE(has(axis[0], " mapped from 1500 ") && axis[0].ends_with(" to 1480")) << axis[0];
  EXPECT_TRUE(has(axis[1], " mapped from 1470 ") && axis[1].ends_with(" to 1460")) << axis[1];
  // The conditions but the axis's.
  bool conds = false;
  for (const std::string& l : lines) {
    if (!l.starts_with("     CONDITIONS:")) continue;
    conds = true;
    EXPECT_TRUE(has(l, "X(NI)=0.3")) << l;
    EXPECT_FALSE(has(l, "T=")) << l;
  }
  EXPECT_TRUE(conds);
  // The equilibrium current before the command is current again.
  EXPECT_NEAR(value("T"), 1550.0, 1e-9);
}

TEST_F(AmendStored, SuspendAndRestoreRegionsInTheWorkspace) {
  amend("S 1 2");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(suspended(s_), (std::vector<i64>{0, 1}));
  const std::string out = amend("L * SCREEN");
  EXPECT_TRUE(has(out, " BLOCK #1   REGION #2    *** SUSPENDED ***"));
  amend("R 1 1-2");
  EXPECT_EQ(suspended(s_), (std::vector<i64>{0, 0}));

  // "*" asks for confirmation; a refusal asks for the block again.
  amend("S * Y");
  EXPECT_EQ(suspended(s_), (std::vector<i64>{1, 1}));
  amend("R * N 1 1");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(suspended(s_), (std::vector<i64>{0, 1}));
}

TEST_F(AmendStored, QuerySuspendAsksRegionByRegion) {
  const std::string out = amend("Q * S K");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(suspended(s_), (std::vector<i64>{1, 0}));
  EXPECT_TRUE(has(out, " BLOCK #1   REGION #2, 2 calculated steps"));
}

TEST_F(AmendStored, ExtractLeavesThePointCurrentAndQuitRestores) {
  amend("E * E 2");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(value("T"), 1490.0, 1e-9);

  conditions(1550, 101325, 1);
  ASSERT_EQ(compute(), 0) << message();
  amend("E * N Q");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(value("T"), 1550.0, 1e-9);

  // A number outside the region is asked again.
  const std::string out = amend("E * N E 7 1");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out, " Number outside range"));
  EXPECT_NEAR(value("T"), 1470.0, 1e-9);
}

TEST_F(AmendStored, ErrorsEndTheCommandAndRestoreTheEquilibrium) {
  struct Case {
    const char* answers;
    i64 code;
    const char* message;
  };
  for (const Case& c : {Case{"X", 1234, " NO SUCH OPTION"}, Case{"S 0", 1235, " NO SUCH BLOCK"},
                        Case{"S 1  ", 1234, " NO RANGE"}}) {
    SCOPED_TRACE(c.answers);
    amend(c.answers);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(message(), c.message);
    reserr();
    EXPECT_EQ(suspended(s_), (std::vector<i64>{0, 0}));
    EXPECT_NEAR(value("T"), 1550.0, 1e-9);
  }
}

TEST_F(AmendStored, ChangedBlocksAreWrittenBackToTheStoreFile) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("vn_amend_" + std::to_string(::getpid()) + ".ROVA3");
  const std::string saved_name = sstfil.current;
  copy_to_width(sstfil.current, file.string());
  fsinit(istfil.unit, file.string(), istfil.file_type);
  fsopen(istfil.unit, file.string(), istfil.file_type);
  fsaddw(istfil.unit, 3, s_);
  unit_close(istfil.unit);
  ASSERT_EQ(code(), 0) << message();
  istfil.in_use = 1;

  amend("S * Y");
  ASSERT_EQ(code(), 0) << message();
  // What the file holds now.
  std::vector<i64> words(static_cast<std::size_t>(s_[2]), 0);
  fsopen(istfil.unit, file.string(), istfil.file_type);
  i64 mode = 0;
  i64 entry = 0;
  i64 state = 0;
  fsread(istfil.unit, 3, mode, entry, state, s_[2], Ws(words.data()));
  unit_close(istfil.unit);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(suspended(Ws(words.data())), (std::vector<i64>{1, 1}));

  const std::string out = amend("L * SCREEN");
  EXPECT_TRUE(has(out, "REGION #1    *** SUSPENDED ***"));
  EXPECT_TRUE(has(out, "REGION #2    *** SUSPENDED ***"));
  sstfil.current = saved_name;
  std::filesystem::remove(file);
}

TEST_F(AmendStored, DamagedBlockOnTheStoreFileIsRefused) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("vn_amend_damaged_" + std::to_string(::getpid()) + ".ROVA3");
  const std::string saved_name = sstfil.current;
  copy_to_width(sstfil.current, file.string());
  // One or two words changed, each a link that the command would follow:
  // the second region's link far beyond the workspace; a point of a region
  // outside it; a region's first point on the header; a phase entry's link
  // far outside; the first region on a point record; the last region of
  // the head not the chain's last; a point's constitution array running
  // past the end.
  for (const int damage : {0, 1, 2, 3, 4, 5, 6}) {
    std::vector<i64> copy(s_.data(), s_.data() + s_[2]);
    Ws bad(copy.data());
    const i64 first = bad[storeh::kFirstRegion];
    const i64 second = rword(bad, first, region::kNext);
    const i64 point = rword(bad, second, region::kFirstPoint);
    const i64 entry = rword(bad, point, stored::kFirstPhase);
    switch (damage) {
      case 0: rword(bad, second, region::kNext) = bad[2] + 1000; break;
      case 1: rword(bad, first, region::kFirstPoint) = bad[2] - 3; break;
      case 2:
        rword(bad, first, region::kFirstPoint) = 3;
        rword(bad, entry, sphase::kNext) = i64{1} << 40;
        break;
      case 3: rword(bad, entry, sphase::kNext) = i64{1} << 40; break;
      case 4: bad[storeh::kFirstRegion] = point; break;
      case 5: bad[storeh::kLastRegion] = first; break;
      default: {
        // The first constitution array of any stored point.
        i64 array = 0;
        for (i64 r = first; r > 0 && array == 0; r = rword(bad, r, region::kNext)) {
          for (i64 p = rword(bad, r, region::kFirstPoint); p > 0 && array == 0; p = rword(bad, p, stored::kNext)) {
            for (i64 e = rword(bad, p, stored::kFirstPhase); e > 0 && array == 0; e = rword(bad, e, sphase::kNext)) {
              if (rword(bad, e, sphase::kStatus) > -3) array = rword(bad, e, sphase::kConstitution);
            }
          }
        }
        if (array == 0) continue;  // no stored point of this system keeps one
        bad[array] = bad[2];
      }
    }
    fsinit(istfil.unit, file.string(), istfil.file_type);
    fsopen(istfil.unit, file.string(), istfil.file_type);
    fsaddw(istfil.unit, 3, bad);
    unit_close(istfil.unit);
    ASSERT_EQ(code(), 0) << message();
    istfil.in_use = 1;
    amend("L * SCREEN");
    EXPECT_EQ(code(), 1237) << damage;
    EXPECT_TRUE(has(message(), "DAMAGED BLOCK ON STORE FILE")) << message();
    reserr();
    // The equilibrium that was current is current again.
    EXPECT_NEAR(value("T"), 1550.0, 1e-9);
    istfil.in_use = 0;
  }
  sstfil.current = saved_name;
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace vn::testing
