// The diffusion record views: each named word is the workspace word its
// layout gives (read back here through loadr, loadc and plain words), a
// real word is no integer, and in the checked build a word outside a small
// workspace stops with the record kind and the word's number.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "support/packed_text.hpp"
#include "support/workspace.hpp"

namespace vn::testing {
namespace {

// A real word reads as a double and never as an integer; an integer word
// of one layout is no index of another layout's view.
static_assert(std::is_convertible_v<decltype(RegionView()[regrec::kLowerVelocity]), double>);
static_assert(!std::is_convertible_v<decltype(RegionView()[regrec::kLowerVelocity]), i64>);
static_assert(std::is_same_v<decltype(RegionView()[regrec::kPoints]), i64&>);
template <class View, class Word>
concept Indexes = requires(View v, Word w) {
  v[w];
};
static_assert(!Indexes<PhaseView, decltype(regrec::kPoints)>);
static_assert(!Indexes<RegionView, decltype(linkrec::kPosition)>);

TEST(DiffusionRecordViews, NamedWordsAreTheLayoutsWords) {
  std::vector<i64> words(200, 0);
  const Ws w(words.data(), 200);
  const i64 lrg = 40;
  const RegionView region(w, lrg);
  region[regrec::kPoints] = 7;
  region[regrec::kLowerVelocity] = -2.5e-9;
  region[regrec::kUpperVelocity] = 4.0e-9;
  region.set_text(regrec::kName, "ALPHA");
  EXPECT_EQ(w[lrg + 5], 7);
  EXPECT_EQ(loadr(lrg + 8, w), -2.5e-9);
  EXPECT_EQ(loadr(lrg + 9, w), 4.0e-9);
  EXPECT_EQ(loadc(24, w.at(lrg + 2)), "ALPHA" + std::string(19, ' '));

  // The links of chained records are their word 1, read by next().
  const i64 lts = 80;
  const TimeStepView step(w, lts);
  step[tsrec::kNext] = 120;
  step[tsrec::kTime] = 3.5;
  step[tsrec::kNumber] = 12;
  EXPECT_EQ(w[lts + 1], 120);
  EXPECT_EQ(step.next(), 120);
  EXPECT_EQ(loadr(lts + 3, w), 3.5);
  EXPECT_EQ(w[lts + 8], 12);

  // A potential start-value entry as the start-value savers write it.
  const i64 e = 150;
  const PotentialStartView entry(w, e);
  entry[potstart::kValue] = 1.25;
  entry[potstart::kBoundary] = 2;
  entry[potstart::kElement] = 3;
  entry[potstart::kCell] = 1;
  entry[potstart::kRightPhase] = 9;
  EXPECT_EQ(loadr(e + 2, w), 1.25);
  EXPECT_EQ(w[e + 3], 2);
  EXPECT_EQ(w[e + 4], 3);
  EXPECT_EQ(w[e + 5], 1);
  EXPECT_EQ(w[e + 8], 9);
}

#if VN_CHECKED_WORDS
TEST(DiffusionRecordViewsDeathTest, AWordPastASmallWorkspaceStopsWithTheKindAndWord) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<i64> words(20, 0);
  const Ws w(words.data(), 20);
  // A region record at word 12: its words 0-8 are inside, word 9 is not.
  const RegionView region(w, 12);
  region[regrec::kLowerVelocity] = 1.0;
  EXPECT_DEATH(region[regrec::kUpperVelocity] = 1.0,
               "word 9 of the region record \\(workspace word 21\\) is outside the workspace of "
               "20 words");
  EXPECT_DEATH(PhaseView(w, 12)[phrec::kElements] = 1, "word 17 of the phase record");
}
#endif

}  // namespace
}  // namespace vn::testing
