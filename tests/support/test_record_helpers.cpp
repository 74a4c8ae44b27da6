// The helpers behind which workspace records are read: record chains with
// either link word, typed record views (integers, reals by bit copy, packed
// text), the size that a workspace view carries with the checked build's
// stop outside it, counted arrays, and the output-unit line printer.
#include <gtest/gtest.h>

#include <bit>
#include <concepts>
#include <string>
#include <type_traits>
#include <vector>

#include "common/unit_capture.hpp"
#include "support/counted_array.hpp"
#include "support/record_chain.hpp"
#include "support/record_view.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

// Two small layouts: one linked through word 0 and counted from word 0, as
// the equilibrium records are; one linked through word 1, as the diffusion
// records are.
struct TestNode : RecordKind {
  static constexpr std::string_view kName = "test node";
};
struct TestRegion : RecordKind {
  static constexpr std::string_view kName = "test region";
  static constexpr i64 kLink = 1;
};
struct TestClass : RecordKind {
  static constexpr std::string_view kName = "test class";
  static constexpr i64 kOrigin = 1;
};
namespace node {
inline constexpr IntWord<TestNode> kValue{1};
}
namespace region {
inline constexpr IntWord<TestRegion> kPoints{2};
inline constexpr RealWord<TestRegion> kWidth{3};
inline constexpr TextWords<TestRegion> kName{4, 2};
}  // namespace region
namespace klass {
inline constexpr IntWord<TestClass> kFirst{1};
}

// Lays out the records a, b, c of a chain in w (link at offset `link`, value
// in the word after the link) and returns the first.
i64 lay_chain(std::vector<i64>& w, i64 link, const std::vector<i64>& at) {
  Ws ws(w.data(), static_cast<i64>(w.size()));
  for (std::size_t k = 0; k < at.size(); ++k) {
    ws[at[k] + link] = k + 1 < at.size() ? at[k + 1] : 0;
    ws[at[k] + 2] = 100 + static_cast<i64>(k);
  }
  return at.empty() ? 0 : at.front();
}

TEST(RecordChain, WalksEitherLinkWordToTheEndMarker) {
  std::vector<i64> w(60, 0);
  Ws ws(w.data(), 60);

  // Link in word 0: records at 10, 30, 20.
  const i64 first0 = lay_chain(w, 0, {10, 30, 20});
  std::vector<i64> seen;
  for (i64 r : chain(ws, first0)) seen.push_back(r);
  EXPECT_EQ(seen, (std::vector<i64>{10, 30, 20}));

  // Link in word 1: records at 40, 5.
  const i64 first1 = lay_chain(w, 1, {40, 5});
  seen.clear();
  for (i64 r : chain<TestRegion>(ws, first1)) seen.push_back(r);
  EXPECT_EQ(seen, (std::vector<i64>{40, 5}));

  // An empty head and a negative end marker walk nothing / stop there.
  seen.clear();
  for (i64 r : chain(ws, 0)) seen.push_back(r);
  EXPECT_TRUE(seen.empty());
  ws[30] = -2147483647;
  seen.clear();
  for (i64 r : chain(ws, 10)) seen.push_back(r);
  EXPECT_EQ(seen, (std::vector<i64>{10, 30}));
}

// A search along a chain stops at the first record wanted: the link of that
// record is never read, and a chain without one gives 0.
TEST(RecordChain, FindStopsAtTheFirstRecordWanted) {
  std::vector<i64> w(60, 0);
  Ws ws(w.data(), 60);
  const i64 first = lay_chain(w, 1, {5, 20, 40});  // values 100, 101, 102
  std::vector<i64> seen;
  const auto value_is = [&](i64 v) {
    return [&, v](i64 r) {
      seen.push_back(r);
      return ws[r + 2] == v;
    };
  };
  ws[20 + 1] = -7;  // a link that must not be followed once 20 is found
  EXPECT_EQ(find_in_chain<TestRegion>(ws, first, value_is(101)), 20);
  EXPECT_EQ(seen, (std::vector<i64>{5, 20}));
  ws[20 + 1] = 40;
  EXPECT_EQ(find_in_chain<TestRegion>(ws, first, value_is(999)), 0);
  EXPECT_EQ(find_in_chain<TestRegion>(ws, 0, value_is(100)), 0);
}

TEST(RecordChain, ReadsTheLinkOnlyAfterTheBody) {
  // As the hand-written loop: a body that relinks the record it stands on
  // (here: cuts the chain after the first record) is followed.
  std::vector<i64> w(60, 0);
  Ws ws(w.data(), 60);
  const i64 first = lay_chain(w, 1, {10, 20, 30});
  std::vector<i64> seen;
  for (i64 r : chain<TestRegion>(ws, first)) {
    seen.push_back(r);
    if (r == 10) ws[r + 1] = 30;
  }
  EXPECT_EQ(seen, (std::vector<i64>{10, 30}));
}

TEST(RecordChain, ForReleaseReadsTheLinkBeforeTheBody) {
  // A body that wipes the record it stands on (as a release that hands the
  // words back does) still walks the whole chain, with either link word;
  // the plain walk stops at the wiped link.
  std::vector<i64> w(60, 0);
  Ws ws(w.data(), 60);
  std::vector<i64> seen;
  const auto wipe = [&](i64 r) {
    seen.push_back(r);
    for (i64 k = 0; k < 3; ++k) ws[r + k] = 0;
  };
  for (const i64 r : chain_for_release(ws, lay_chain(w, 0, {10, 40, 20}))) wipe(r);
  EXPECT_EQ(seen, (std::vector<i64>{10, 40, 20}));
  seen.clear();
  for (const i64 r : chain_for_release<TestRegion>(ws, lay_chain(w, 1, {30, 5}))) wipe(r);
  EXPECT_EQ(seen, (std::vector<i64>{30, 5}));
  seen.clear();
  for (const i64 r : chain<TestRegion>(ws, lay_chain(w, 1, {30, 5}))) wipe(r);
  EXPECT_EQ(seen, (std::vector<i64>{30}));
  seen.clear();
  for (const i64 r : chain_for_release(ws, 0)) wipe(r);
  EXPECT_TRUE(seen.empty());
}

// A capped walk stops after `most` records even on a chain that loops, and
// at the end marker before that.
TEST(RecordChain, AtMostStopsAtTheCapOrTheEnd) {
  std::vector<i64> w(60, 0);
  Ws ws(w.data(), 60);
  const i64 first = lay_chain(w, 1, {10, 20, 30});
  ws[30 + 1] = 10;  // 30 links back to 10
  const auto walk = [&](i64 most) {
    std::vector<i64> seen;
    for (const i64 r : chain_at_most<TestRegion>(ws, first, most)) seen.push_back(r);
    return seen;
  };
  EXPECT_EQ(walk(5), (std::vector<i64>{10, 20, 30, 10, 20}));
  EXPECT_TRUE(walk(0).empty());
  ws[20 + 1] = 0;
  EXPECT_EQ(walk(5), (std::vector<i64>{10, 20}));
}

TEST(RecordView, ReadsAndWritesNamedWordsByType) {
  std::vector<i64> w(40, 0);
  Ws ws(w.data(), 40);
  RecordView<TestRegion> rec(ws, 20);
  rec[region::kPoints] = 7;
  rec[region::kWidth] = 2.5e-6;
  rec.set_text(region::kName, "AUSTENITE_REGION");
  EXPECT_EQ(ws[22], 7);
  EXPECT_EQ(std::bit_cast<double>(ws[23]), 2.5e-6);
  EXPECT_EQ(loadc(16, ws.at(24)), "AUSTENITE_REGION");
  EXPECT_EQ(rec[region::kPoints], 7);
  EXPECT_EQ(double(rec[region::kWidth]), 2.5e-6);
  EXPECT_EQ(rec.text(region::kName), "AUSTENITE_REGION");
  // A short text is padded with blanks to the words' width.
  rec.set_text(region::kName, "FCC");
  EXPECT_EQ(rec.text(region::kName), "FCC" + std::string(13, ' '));

  // The link word of the kind, and word numbers counted from 1.
  ws[21] = 33;
  EXPECT_EQ(rec.next(), 33);
  RecordView<TestClass> cls(ws, 5);
  cls[klass::kFirst] = 9;
  EXPECT_EQ(ws[5], 9);
  EXPECT_FALSE(RecordView<TestNode>(ws, 0));
  EXPECT_TRUE(RecordView<TestNode>(ws, 3));
}

// What must not compile: a real read as an integer, an integer word read
// through a real accessor, a word of another kind.
template <class View, class Word>
concept Indexes = requires(View v, Word f) {
  v[f];
};
static_assert(!std::is_convertible_v<RealRef, i64>);
static_assert(!std::is_convertible_v<RealRef, int>);
static_assert(std::is_convertible_v<RealRef, double>);
static_assert(
    std::same_as<decltype(std::declval<RecordView<TestRegion>>()[region::kPoints]), i64&>);
static_assert(!Indexes<RecordView<TestNode>, IntWord<TestRegion>>);
static_assert(!Indexes<RecordView<TestNode>, RealWord<TestRegion>>);

// A count word followed by its entries: entry i is the i-th word behind the
// count, integers as they are and reals by bit copy.
TEST(CountedArray, EntriesFollowTheirCount) {
  std::vector<i64> w(20, 0);
  Ws ws(w.data(), 20);
  const CountedInts ids(ws, 6);
  ids.count() = 3;
  for (i64 i = 1; i <= 3; ++i) ids[i] = 10 * i;
  EXPECT_EQ(w[5], 3);  // workspace word 6
  EXPECT_EQ((std::vector<i64>{w[6], w[7], w[8]}), (std::vector<i64>{10, 20, 30}));
  EXPECT_EQ(ids.word(2), 8);
  EXPECT_EQ(ids.count_word(), 6);

  const CountedReals x(ws, 12);
  x.count() = 2;
  x[1] = 0.25;
  x[2] = -1.5e-3;
  EXPECT_EQ(std::bit_cast<double>(w[12]), 0.25);   // workspace word 13
  EXPECT_EQ(std::bit_cast<double>(w[13]), -1.5e-3);
  EXPECT_EQ(double(x[2]), -1.5e-3);
  static_assert(!std::is_convertible_v<decltype(x[1]), i64>);
  static_assert(std::same_as<decltype(ids[1]), i64&>);
}

TEST(WorkspaceSize, ViewsCarryTheirSize) {
  std::vector<i64> w(30, 0);
  Ws ws(w.data(), 30);
  EXPECT_EQ(ws.size(), 30);
  EXPECT_EQ(Ws(w.data()).size(), 0);
  Ws part = ws.part(11, 10);
  EXPECT_EQ(part.size(), 10);
  part[1] = 4;
  EXPECT_EQ(ws[11], 4);
  EXPECT_EQ(p3pwrk().size(), kP3pwrkWords);
  EXPECT_EQ(vokpar().size(), kDiffusionWords);
}

#if VN_CHECKED_WORDS
TEST(WorkspaceSizeDeathTest, CheckedBuildStopsOutsideTheWorkspace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<i64> w(30, 0);
  Ws ws(w.data(), 30);
  // A record near the end of a small workspace, written past through a view.
  RecordView<TestRegion> rec(ws, 28);
  EXPECT_DEATH(rec[region::kWidth] = 1.0,
               "word 3 of the test region \\(workspace word 31\\) is outside the workspace of 30 "
               "words");
  EXPECT_DEATH(rec.set_text(region::kName, "X"), "word 5 of the test region");
  EXPECT_DEATH(ws[31] = 1, "workspace word 31 is outside the workspace of 30 words");
  EXPECT_DEATH(ws[0] = 1, "workspace word 0 is outside");
  EXPECT_DEATH(ws.part(25, 10), "workspace word 34 is outside");
  // Inside, nothing stops.
  rec[region::kPoints] = 1;
  ws[30] = 2;
  EXPECT_EQ(w[29], 2);
}
#endif

TEST(OutputUnit, LinesGoToTheOutputUnit) {
  const i64 saved = output_unit();
  {
    testing::UnitCapture out(61);
    set_output_unit(61);
    EXPECT_EQ(output_unit(), 61);
    output_line(" LINE ONE");
    output_line("");
    EXPECT_EQ(out.text(), " LINE ONE\n\n");
  }
  set_output_unit(saved);
}

}  // namespace
}  // namespace vn
