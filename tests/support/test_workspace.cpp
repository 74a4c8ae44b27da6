#include <gtest/gtest.h>

#include <functional>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "common/unit_capture.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    set_output_unit(6);
    set_error_unit(6);
  }
  void TearDown() override { reserr(); }

  // Free areas as (index, size) pairs in list order.
  static std::vector<std::pair<i64, i64>> free_areas(Ws w) {
    std::vector<std::pair<i64, i64>> areas;
    for (i64 k = w[1]; k > 0; k = w[k]) areas.emplace_back(k, w[k + 1]);
    return areas;
  }

  std::vector<i64> words_ = std::vector<i64>(1000, 77);
  Ws w_{words_.data()};
};

TEST_F(WorkspaceTest, InitialisationAndTheFreeSpaceMap) {
  testing::UnitCapture out(6);
  winit(1000, 60, w_);
  EXPECT_EQ(w_[1], 63);
  EXPECT_EQ(w_[2], 1000);
  for (i64 k = 3; k <= 63; ++k) EXPECT_EQ(w_[k], 0) << k;
  EXPECT_EQ(w_[64], 936);
  wlist(w_);
  EXPECT_EQ(out.text(),
            "\n"
            " MAP OF THE FREE SPACE CONTAINING        1000 WORDS\n"
            " FROM           63 ARE          936 WORDS FREE\n"
            "\n"
            " TOTAL NUMBER OF FREE WORDS ARE         936\n"
            "\n");
}

TEST_F(WorkspaceTest, InitialisationLimits) {
  testing::UnitCapture out(6);
  i64 code = 0;
  winit(160, 60, w_);
  EXPECT_FALSE(sg2err(code));
  std::vector<i64> other(200, 5);
  winit(159, 60, Ws(other.data()));
  EXPECT_TRUE(sg2err(code));
  EXPECT_EQ(code, 1002);
  EXPECT_EQ(other[0], 5);  // nothing changed
  EXPECT_NE(out.text().find("TOO SMALL WORKSPACE"), std::string::npos);
  reserr();
  winit(1000, -1, Ws(other.data()));
  EXPECT_EQ(fel1.code, 1001);
}

TEST_F(WorkspaceTest, TakeFirstFitZeroFilled) {
  winit(1000, 60, w_);
  i64 a = 0, b = 0;
  wtake(a, 2, w_);
  EXPECT_EQ(a, 63);
  EXPECT_EQ(w_[1], 65);
  w_[a] = 9;
  wtake(b, 10, w_);
  EXPECT_EQ(b, 65);
  for (i64 k = b; k < b + 10; ++k) EXPECT_EQ(w_[k], 0);
  // A free area one word larger than the request is skipped.
  wrels(a, 2, w_);
  i64 c = 0;
  wtake(c, 2, w_);  // exact fit of the first area
  EXPECT_EQ(c, 63);
  wrels(c, 2, w_);
  wtake(c, 1, w_);
  EXPECT_EQ(fel1.code, 1001);
}

TEST_F(WorkspaceTest, OneWordRemainderIsSkipped) {
  winit(1000, 60, w_);
  i64 a = 0, b = 0, c = 0;
  wtake(a, 3, w_);  // 63..65
  wtake(b, 4, w_);  // 66..69
  wrels(a, 3, w_);  // free area of 3 words at 63
  wtake(c, 2, w_);  // would leave one word: next area is used
  EXPECT_EQ(c, 70);
  EXPECT_EQ(free_areas(w_).front(), std::make_pair(i64{63}, i64{3}));
}

TEST_F(WorkspaceTest, UsedUpLastAreaFailsSilentlyThenWtrestFails) {
  testing::UnitCapture out(6);
  winit(1000, 60, w_);
  i64 a = 0, n = 0;
  wtake(a, 936, w_);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(w_[1], 999);
  EXPECT_EQ(w_[1000], 0);  // node of size 0 in the two spare words
  wtake(a, 2, w_);
  EXPECT_EQ(fel1.code, 1006);
  EXPECT_EQ(fel2.message.substr(0, 19), "NO SPACE AVAILABLE ");
  EXPECT_EQ(out.text(), "");
  reserr();
  wtrest(a, n, w_);
  EXPECT_EQ(fel1.code, 1001);
}

TEST_F(WorkspaceTest, WtrestTakesTheLastArea) {
  winit(1000, 60, w_);
  i64 a = 0, b = 0, n = 0;
  wtake(a, 100, w_);
  wtake(b, 100, w_);
  wrels(a, 100, w_);
  wtrest(a, n, w_);
  EXPECT_EQ(a, 263);
  EXPECT_EQ(n, 736);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(WorkspaceTest, ReleaseMergesWithBothNeighbours) {
  winit(1000, 60, w_);
  i64 a = 0, b = 0, c = 0, d = 0;
  wtake(a, 10, w_);
  wtake(b, 10, w_);
  wtake(c, 10, w_);
  wtake(d, 10, w_);
  wrels(a, 10, w_);
  wrels(c, 10, w_);
  EXPECT_EQ(free_areas(w_).size(), 3u);
  wrels(b, 10, w_);
  const auto areas = free_areas(w_);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0], std::make_pair(i64{63}, i64{30}));
  wrels(d, 10, w_);
  ASSERT_EQ(free_areas(w_).size(), 1u);
  EXPECT_EQ(free_areas(w_)[0], std::make_pair(i64{63}, i64{936}));
}

// The words in use end with the last free area's link and size words;
// everything behind them is free whatever it holds.
TEST_F(WorkspaceTest, HighestUsedWordFollowsTheLastFreeArea) {
  winit(1000, 60, w_);
  EXPECT_EQ(highest_used_word(w_), 64);  // the only area starts at 63
  i64 a = 0, b = 0, c = 0;
  wtake(a, 100, w_);                     // 63..162
  wtake(b, 50, w_);                      // 163..212
  EXPECT_EQ(highest_used_word(w_), 214);
  wrels(a, 100, w_);                     // a hole in front changes nothing
  EXPECT_EQ(highest_used_word(w_), 214);
  wrels(b, 50, w_);                      // merged with the hole and the tail
  EXPECT_EQ(highest_used_word(w_), 64);
  wtake(c, 936, w_);                     // all taken: a node of size 0 at 999
  EXPECT_EQ(highest_used_word(w_), 1000);
  // A list that cannot be trusted: the whole workspace.
  struct Case {
    i64 at, value;
  };
  for (const Case damage : {Case{1, 1000}, Case{1, 2}, Case{64, 10}, Case{1, -1}}) {
    winit(1000, 60, w_);
    w_[damage.at] = damage.value;
    EXPECT_EQ(highest_used_word(w_), 1000) << damage.at << " " << damage.value;
  }
  winit(1000, 60, w_);
  wtake(a, 10, w_);
  wtake(b, 10, w_);
  wrels(a, 10, w_);
  w_[a] = a;  // a link that does not go forward
  EXPECT_EQ(highest_used_word(w_), 1000);
}

TEST_F(WorkspaceTest, IllegalReleasesLeaveTheListIntact) {
  testing::UnitCapture out(6);
  winit(1000, 60, w_);
  i64 a = 0;
  wtake(a, 10, w_);
  const auto before = free_areas(w_);
  struct Case {
    i64 index, n, code;
  };
  for (const Case& c : {Case{a, 1, 1008}, Case{2, 10, 1008}, Case{1000, 2, 1008},
                        Case{80, 4, 1009}, Case{a + 5, 10, 1009}}) {
    reserr();
    const std::size_t written = out.text().size();
    wrels(c.index, c.n, w_);
    EXPECT_EQ(fel1.code, c.code) << c.index << " " << c.n;
    EXPECT_EQ(free_areas(w_), before);
    // Both errors are reported at once.
    EXPECT_GT(out.text().size(), written) << c.index << " " << c.n;
  }
  EXPECT_NE(out.text().find(" *** ERROR  1008 IN WRELS: ATTEMPT TO RELEASE AN ILLEGAL AREA\n"),
            std::string::npos);
  EXPECT_NE(out.text().find(" *** ERROR  1009 IN WRELS: RELEASED AREA INSIDE FREE AREAS\n"),
            std::string::npos);
}

TEST_F(WorkspaceTest, LinkPastTheWorkspaceIsReportedAsDestroyed) {
  testing::UnitCapture out(6);
  winit(1000, 60, w_);
  w_[1] = 1000;  // a link that points at or past word N
  i64 a = -5;
  wtake(a, 2, w_);
  EXPECT_EQ(fel1.code, 1007);
  EXPECT_EQ(a, -5);  // no index on failure
  EXPECT_EQ(out.text(), " *** ERROR  1007 IN WTAKE: FREE WORKSPACE DESTROYED\n");
}

// A free list whose links go round in a circle is reported, not followed
// for ever, by every routine that walks it.
TEST_F(WorkspaceTest, CircularFreeListIsReportedAsDestroyed) {
  struct Case {
    const char* routine;
    std::function<void(Ws)> call;
  };
  const std::vector<Case> cases = {
      {"WTAKE", [](Ws w) { i64 x = -5; wtake(x, 5000, w); }},
      {"WTREST", [](Ws w) { i64 x = -5, n = 0; wtrest(x, n, w); }},
      {"WRELS", [](Ws w) { wrels(900, 10, w); }},
  };
  for (const Case& c : cases) {
    testing::UnitCapture out(6);
    reserr();
    winit(1000, 60, w_);
    i64 a = 0, b = 0, c2 = 0, d = 0;
    wtake(a, 10, w_);
    wtake(b, 10, w_);
    wtake(c2, 10, w_);
    wtake(d, 10, w_);
    wrels(a, 10, w_);
    wrels(c2, 10, w_);
    ASSERT_EQ(w_[1], a);
    ASSERT_EQ(w_[a], c2);
    w_[c2] = a;  // the second free area links back to the first
    c.call(w_);
    EXPECT_EQ(fel1.code, 1007) << c.routine;
    EXPECT_EQ(out.text(), std::string(" *** ERROR  1007 IN ") + c.routine +
                              ": FREE WORKSPACE DESTROYED\n")
        << c.routine;
  }
}

TEST_F(WorkspaceTest, WrkchkStretchesASavedWorkspace) {
  std::vector<i64> big(20000, 0);
  Ws w(big.data());
  winit(10000, 60, w);
  i64 a = 0;
  wtake(a, 500, w);
  const i64 last = w[1];
  i64 used = 0;
  wrkchk(used, 20000, w);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(w[2], 20000);
  EXPECT_EQ(used, last + 1);
  EXPECT_EQ(w[last + 1], 20000 - last - 1);
  EXPECT_EQ(w[last + 1] - (10000 - last - 1), 10000);
}

TEST_F(WorkspaceTest, WrkchkFindsBrokenLists) {
  testing::UnitCapture out(6);
  struct Case {
    i64 first_link, link_value, size_value, code;
  };
  // A fresh workspace with one area; damage the link or the size word.
  for (const Case& c : {Case{2, 0, 10, 1003}, Case{63, 64, 10, 1004},
                        Case{63, 200, 1, 1005}, Case{63, 200, 150, 1005}}) {
    std::vector<i64> words(1000, 0);
    Ws w(words.data());
    winit(1000, 60, w);
    reserr();
    w[1] = c.first_link;
    if (c.first_link == 63) {
      w[63] = c.link_value;
      w[64] = c.size_value;
      w[200] = 0;
      w[201] = 10;
    }
    i64 used = 0;
    wrkchk(used, 1000, w);
    EXPECT_EQ(fel1.code, c.code);
  }
  reserr();
  std::vector<i64> words(1000, 0);
  i64 used = 0;
  wrkchk(used, 99, Ws(words.data()));
  EXPECT_EQ(fel1.code, 1002);
}

TEST_F(WorkspaceTest, RealsKeepTheirBits) {
  const double values[] = {0.0, -0.0, 1.5, -1e-36, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::denorm_min()};
  for (double v : values) {
    i64 word = 0;
    storr1(word, v);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(loadr1(word)), std::bit_cast<std::uint64_t>(v));
  }
  winit(1000, 60, w_);
  storr(100, w_, -0.0);
  EXPECT_TRUE(std::signbit(loadr(100, w_)));
  double out[7] = {};
  storrn(7, w_.at(200), values);
  loadrn(7, w_.at(200), out);
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(out[k]), std::bit_cast<std::uint64_t>(values[k]));
  }
  out[0] = 42;
  loadrn(0, w_.at(200), out);
  EXPECT_EQ(out[0], 42);
}

TEST_F(WorkspaceTest, PatchIsDisabled) {
  testing::UnitCapture out(6);
  wpatch("PATCH 1 2 3");
  EXPECT_EQ(out.text(), " PATCH COMMAND DISABLED \n");
}

}  // namespace
}  // namespace vn
