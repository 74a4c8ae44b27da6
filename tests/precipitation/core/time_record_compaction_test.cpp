// Compaction of the workspace to its newest time record when that record
// cannot move below itself: left where it is, moved through the scratch
// area after a warning, or refused when it is too large for that area; and
// the errors of the free-area routine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "precipitation/core/time_record_run_fixture.hpp"

namespace vn::testing {
namespace {

class Compaction : public TimeRecordRun {
 protected:
  // The start record, then the newest record at address `place` grown to
  // at least `words` words of block.
  void newest_at(i64 place, i64 words) {
    start_run(3);
    const i64 first_free = pw[freelist::kFirstArea];
    ASSERT_LT(first_free, place);
    i64 filler = 0;
    wtake(filler, place - first_free, pw);
    ASSERT_EQ(fel1.code, 0);
    add_record(1.0);
    ASSERT_EQ(cond()[pcond::kNewestTime], place);
    while (ltsize(root, newest, pw) < words) {
      i64 added = 0;
      addlpt(root, newest, added, pw);
      ASSERT_EQ(fel1.code, 0);
      const SizeClassView y = at(added);
      y[psize::kRadius] = 1e-9 / double(StateView(pw, newest)[pstate::kSizeClassCount]);
    }
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (i64 k = 0; k < tksmes.count; ++k) {
      // A slot ends at its first NUL.
      out.emplace_back(tksmes.slots[static_cast<std::size_t>(k)].c_str());
    }
    return out;
  }
};

TEST_F(Compaction, OneRecordChangesNothing) {
  start_run(3);
  const std::vector<i64> before = words;
  i64 s = newest;
  tkmove(root, s, pw);
  tkmovect(root, s, pw);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(s, newest);
  EXPECT_TRUE(words == before);
}

TEST_F(Compaction, BlockThatCannotMoveBelowItself) {
  struct Case {
    const char* name;
    i64 place;
    i64 words;
    const char* warning;  // nullptr: nothing is done
    bool moved;
  };
  const Case cases[] = {
      {"100,000 words with room above stay", 20'000, 100'000, nullptr, false},
      {"150,000 words go through the scratch area", 20'000, 150'000, "WARN: DATA BLOCK TOO LARGE", true},
      {"too large for the scratch area", 20'000, 195'000, "WARN: DATA BLOCK TOO LARGE", false},
      {"too little room above", 205'000, 200'000, "WARN: REMAINING WORKSPACE INSUFFICIENT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    newest_at(c.place, c.words);
    const i64 first = cond()[pcond::kFirstTime];
    const i64 size = ltsize(root, newest, pw);
    std::vector<double> radii;
    for (const i64 y : sizes_of(newest)) radii.push_back(at(y)[psize::kRadius]);
    const std::vector<i64> before = words;

    // Without the fall-back nothing moves.
    i64 s = newest;
    tkmovect(root, s, pw);
    EXPECT_TRUE(words == before);
    EXPECT_EQ(tksmes.count, 0);

    tkmove(root, s, pw);
    const std::vector<std::string> posted = messages();
    if (c.warning == nullptr) {
      EXPECT_TRUE(posted.empty());
    } else {
      ASSERT_FALSE(posted.empty());
      EXPECT_TRUE(has(posted[0], c.warning)) << posted[0];
    }
    if (c.moved) {
      ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
      EXPECT_EQ(s, first + TimeRecord::kWords + StressStrainState::kWords);
      EXPECT_EQ(cond()[pcond::kNewestTime], first);
      EXPECT_EQ(cond()[pcond::kHighWater], first + size - 1);
      EXPECT_EQ(live_times(), std::vector<double>{1.0});
      std::vector<double> now;
      for (const i64 y : sizes_of(s)) now.push_back(at(y)[psize::kRadius]);
      EXPECT_EQ(now, radii);
      EXPECT_EQ(double(at(sizes_of(s).front())[psize::kParticles]), 2.0);
    } else if (c.warning != nullptr) {
      EXPECT_EQ(fel1.code, 1003);
      EXPECT_EQ(trim_blanks(fel2.name), "TKMOVE");
      EXPECT_EQ(trim_blanks(fel2.message), "DATA BLOCK TOO LARGE");
      ASSERT_EQ(posted.size(), 2u);
      EXPECT_EQ(posted[1], "ERROR IN TKMOVELG: DATA BLOCK TOO LARGE");
      EXPECT_EQ(s, newest);
      EXPECT_TRUE(words == before);
      reserr();
    } else {
      EXPECT_EQ(fel1.code, 0);
      EXPECT_TRUE(words == before);
    }
  }
}

TEST_F(Compaction, FreeAreaErrors) {
  start_run(1);
  const i64 top = cond()[pcond::kHighWater];
  const i64 size = pw[freelist::kWorkspaceSize];
  struct Case {
    i64 lowest;
    i64 q;
    i64 code;
  };
  // A q outside the workspace; a lowest address and a q above every free
  // area.
  const Case cases[] = {{top, 2, 1018}, {top, size, 1018}, {size - 10, size - 5, 1019}};
  for (const Case& c : cases) {
    std::vector<i64> copy = words;
    const Ws w(copy.data(), kPrecipitationWords);
    const i64 unit = error_unit();
    set_error_unit(0);
    wdelete(c.lowest, c.q, w);
    set_error_unit(unit);
    EXPECT_EQ(fel1.code, c.code) << c.q;
    reserr();
  }
  // Everything from q on becomes the last area.
  wdelete(cond()[pcond::kFirstTime], top + 1, pw);
  ASSERT_EQ(fel1.code, 0);
  i64 area = pw[freelist::kFirstArea];
  while (pw[area] > 0) area = pw[area];
  EXPECT_EQ(area, top + 1);
  EXPECT_EQ(pw[area + freelist::kAreaSize], size - top);
}

}  // namespace
}  // namespace vn::testing
