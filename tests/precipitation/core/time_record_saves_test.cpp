// Saves of time records: the whole workspace with the compaction switch
// off, the logarithmic keep rule of the saved blocks, saved blocks that
// are kept, closed and appended, the refusal of more classes than a block
// keeps track of, the listings, and a long run in a small workspace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "precipitation/core/time_record_run_fixture.hpp"

namespace vn::testing {
namespace {

using TimeRecordSaves = TimeRecordRun;

// After a save the workspace holds its newest record alone, laid out at
// the place of the first one: the root, the condition record and the class
// record point at it, its size classes keep their values, and the
// workspace above it is one free area.
TEST_F(TimeRecordSaves, SwitchOffAppendsTheWholeWorkspaceAndCompacts) {
  start_run(4);
  cond()[pcond::kCompaction] = 0;
  const i64 first = cond()[pcond::kFirstTime];
  for (const double t : {1.0, 2.0, 3.0}) add_record(t);
  std::vector<double> radii;
  for (const i64 y : sizes_of(newest)) radii.push_back(at(y)[psize::kRadius]);

  tksave(1, root, newest, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  add_record(4.0);
  add_record(5.0);
  tksave(0, root, newest, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);

  std::vector<std::vector<i64>> images = stored_images();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(times_of(images[0]), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(times_of(images[1]), (std::vector<double>{3, 4, 5}));

  EXPECT_EQ(live_times(), std::vector<double>{5});
  const i64 block_head = TimeRecord::kWords + StressStrainState::kWords;
  EXPECT_EQ(newest, first + block_head);
  EXPECT_EQ(cond()[pcond::kNewestState], newest);
  EXPECT_EQ(cond()[pcond::kNewestTime], first);
  EXPECT_EQ(RootView(pw, root)[proot::kStartTime], first);
  EXPECT_EQ(RootView(pw, root)[proot::kFirstStartState], newest);
  EXPECT_EQ(klass()[pclass::kStartState], newest);
  EXPECT_EQ(klass()[pclass::kFirstSizeClass], newest + ClassState::kWords);
  const StateView moved(pw, newest);
  EXPECT_EQ(moved[pstate::kOlderCopy], 0);
  EXPECT_EQ(moved[pstate::kTimeRecord], first);
  EXPECT_EQ(RecordView<StressStrainState>(pw, TimeView(pw, first)[ptime::kStressState])[pstress::kTimeRecord], first);
  const std::vector<i64> now = sizes_of(newest);
  ASSERT_EQ(now.size(), radii.size());
  for (std::size_t j = 0; j < now.size(); ++j) {
    EXPECT_EQ(now[j], newest + ClassState::kWords + SizeClass::kWords * static_cast<i64>(j));
    EXPECT_EQ(double(at(now[j])[psize::kRadius]), radii[j]);
    EXPECT_EQ(at(now[j])[psize::kOwner], newest);
    EXPECT_EQ(at(now[j])[psize::kSource], 0);
  }
  EXPECT_EQ(double(at(now[0])[psize::kParticles]), 6.0);
  // One grain and one recrystallised-grain record behind the size classes.
  const TimeView t(pw, first);
  const i64 grains = now.back() + SizeClass::kWords;
  EXPECT_EQ(t[ptime::kFirstGrain], grains);
  EXPECT_EQ(t[ptime::kFirstRecrystallised], grains + GrainList::kWords);
  EXPECT_EQ(GrainView(pw, grains)[pgrain::kTimeRecord], first);
  const i64 top = cond()[pcond::kHighWater];
  EXPECT_EQ(top, grains + 2 * GrainList::kWords - 1);
  EXPECT_EQ(top, first + ltsize(root, newest, pw) - 1);
  // The free list ends with one area from the top on.
  i64 area = pw[freelist::kFirstArea];
  while (pw[area] > 0) area = pw[area];
  EXPECT_EQ(area, top + 1);
  EXPECT_EQ(pw[area + freelist::kAreaSize], pw[freelist::kWorkspaceSize] - top);
}

struct KeepCase {
  const char* name;
  double density;
  std::vector<double> times;
  std::vector<double> kept;
  bool stop_requested = false;
  std::vector<double> nodes = {};
};

// Times kept by one final save of records at the given times, each list
// worked out by hand from the rule: the first record, then every record
// whose time (from the start of its stage) is at least 10^(1/n) times the
// last kept one, node times, and the newest record once a stop is asked.
TEST_F(TimeRecordSaves, KeepRuleThinsLogarithmically) {
  const auto upto = [](int last) {
    std::vector<double> v;
    for (int k = 0; k <= last; ++k) v.push_back(k);
    return v;
  };
  const KeepCase cases[] = {
      {"ten a decade", 10.0, upto(20), {0, 1, 2, 3, 4, 6, 8, 11, 14, 18}},
      {"n 1.5: factor 4.64", 1.5, upto(30), {0, 1, 5, 24}},
      {"n 0.5 keeps all", 0.5, upto(6), upto(6)},
      {"stop keeps the newest", 10.0, upto(5), upto(5), true},
      {"node times", 10.0, upto(7), {0, 1, 2, 3, 4, 5, 7}, false, {0.0, 5.0}},
  };
  for (const KeepCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    start_run(3);
    cond()[pcond::kSaveDensity] = c.density;
    if (!c.nodes.empty()) {
      const RecordView<TemperatureTable> table(pw, RootView(pw, root)[proot::kTemperatureTable]);
      table[ptemp::kCount] = static_cast<i64>(c.nodes.size());
      for (std::size_t i = 0; i < c.nodes.size(); ++i) {
        table[ptemp::time(static_cast<i64>(i) + 1)] = c.nodes[i];
        table[ptemp::temperature(static_cast<i64>(i) + 1)] = 700.0;
      }
    }
    for (std::size_t k = 1; k < c.times.size(); ++k) add_record(c.times[k]);
    if (c.stop_requested) tkguipipe.run_control.store(1);
    tksave(1, root, newest, rova3(), rez(), pw);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
    std::vector<std::vector<i64>> images = stored_images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(times_of(images[0]), c.kept);
    EXPECT_EQ(double(cond()[pcond::kLastSavedTime]), std::max(1e-99, c.kept.back()));
    EXPECT_EQ(tksave_block.fill, 0);
    EXPECT_EQ(live_times(), std::vector<double>{c.times.back()});
  }
}

// A saved block across saves of kind 0: records that keep nothing leave it
// as it was; a final save appends it; the next block starts with its first
// record visited, though that repeats the last one stored. The copies of a
// class are linked from one record to the next through the whole block.
TEST_F(TimeRecordSaves, SavedBlockGrowsAcrossSavesAndIsLinkedThrough) {
  start_run(3);
  for (const double t : {1.0, 2.0, 3.0, 4.0, 5.0}) add_record(t);
  tksave(0, root, newest, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_TRUE(stored_images().empty());
  ASSERT_GT(tksave_block.fill, 0);
  EXPECT_EQ(live_times(), std::vector<double>{5});

  // 5 and 5.01 are both below 4 * 10^(1/10): nothing is kept.
  add_record(5.01);
  const std::vector<i64> block = tksave_block.words;
  const i64 fill = tksave_block.fill;
  tksave(0, root, newest, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(tksave_block.fill, fill);
  EXPECT_TRUE(tksave_block.words == block);

  for (const double t : {6.0, 7.0, 8.0}) add_record(t);
  tksave(1, root, newest, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(tksave_block.fill, 0);
  std::vector<std::vector<i64>> images = stored_images();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(times_of(images[0]), (std::vector<double>{0, 1, 2, 3, 4, 6, 8}));

  // Through the image: the class's first state and size class (class
  // words 4 and 5), then forward links, each state owned by the next time
  // record with the particles that record had.
  {
    const Ws w(images[0].data(), kPrecipitationWords);
    const ClassView c(w, RootView(w, root)[proot::kFirstClass]);
    i64 l = c[pclass::kStartState];
    i64 y = c[pclass::kFirstSizeClass];
    i64 older = 0;
    i64 older_size = 0;
    const std::vector<double> kept{0, 1, 2, 3, 4, 6, 8};
    for (std::size_t j = 0; j < kept.size(); ++j) {
      ASSERT_GT(l, 0) << j;
      const StateView s(w, l);
      EXPECT_EQ(s[pstate::kFirstSizeClass], y);
      EXPECT_EQ(s[pstate::kOlderCopy], older);
      EXPECT_EQ(SizeClassView(w, y)[psize::kSource], older_size);
      EXPECT_EQ(SizeClassView(w, y)[psize::kOwner], l);
      EXPECT_EQ(double(TimeView(w, s[pstate::kTimeRecord])[ptime::kTime]), kept[j]);
      if (j > 0) {
        EXPECT_EQ(double(SizeClassView(w, y)[psize::kParticles]), kept[j] + 1.0);
      }
      older = l;
      older_size = y;
      l = s[pstate::kNewerCopy];
      y = SizeClassView(w, y)[psize::kNewerCopy];
    }
    EXPECT_EQ(l, 0);
    EXPECT_EQ(condition_of(root, w)[pcond::kNewestState], older);
  }

  // A new block: its first record is the one left in the workspace (8),
  // stored again.
  tksave(1, root, newest, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0);
  images = stored_images();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(times_of(images[1]), std::vector<double>{8});
}

// A block that passes 500,000 words is appended by the save that fills it,
// even of kind 0; the next save starts a new block.
TEST_F(TimeRecordSaves, FullBlockIsAppendedAtThatSave) {
  // Five records of about 104,000 words, every one kept.
  start_run(1400);
  cond()[pcond::kSaveDensity] = 0.5;
  cond()[pcond::kSizeClassMode] = 2;
  for (const double t : {1.0, 2.0, 3.0, 4.0}) add_record(t);
  tksave(0, root, newest, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  EXPECT_EQ(tksave_block.fill, 0);
  std::vector<std::vector<i64>> images = stored_images();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(times_of(images[0]), (std::vector<double>{0, 1, 2, 3, 4}));
}

// A block that has no room for what the next save keeps is appended first,
// and that save starts a new one.
TEST_F(TimeRecordSaves, BlockWithoutRoomIsAppendedBeforeTheCopy) {
  start_run(1400);
  cond()[pcond::kSaveDensity] = 0.5;
  cond()[pcond::kSizeClassMode] = 2;
  for (const double t : {1.0, 2.0, 3.0}) add_record(t);
  tksave(0, root, newest, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0);
  const i64 fill = tksave_block.fill;
  ASSERT_GT(fill, 400'000);
  ASSERT_LE(fill, 500'000);
  for (const double t : {4.0, 5.0}) add_record(t);
  EXPECT_EQ(enghfree(root, newest, fill, pw, tksave_block.image()), kFalse);
  tksave(0, root, newest, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0);
  std::vector<std::vector<i64>> images = stored_images();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(times_of(images[0]), (std::vector<double>{0, 1, 2, 3}));
  // The new block holds 3 (kept again as the first record visited), 4
  // and 5.
  EXPECT_EQ(times_of(tksave_block.words), (std::vector<double>{3, 4, 5}));
}

// A failed append (the result file is gone) leaves the error set and every
// record in the workspace.
TEST_F(TimeRecordSaves, FailedAppendKeepsTheRecords) {
  start_run(3);
  for (const double t : {1.0, 2.0}) add_record(t);
  std::filesystem::remove(folder_ / "TKDATA.NUV");
  for (const i64 compaction : {0, 1}) {
    cond()[pcond::kCompaction] = compaction;
    const std::vector<i64> before = words;
    tksave(1, root, newest, rova3(), rez(), pw);
    EXPECT_NE(fel1.code, 0) << compaction;
    reserr();
    EXPECT_EQ(live_times(), (std::vector<double>{0, 1, 2})) << compaction;
    if (compaction == 0) {
      EXPECT_TRUE(words == before);
    }
  }
}

// More classes than a saved block keeps track of are refused before
// anything is copied or compacted.
TEST_F(TimeRecordSaves, MoreThanTwentyClassesAreRefused) {
  start_run(1, 21);
  add_record(1.0);
  const std::vector<i64> before = words;
  tksave(1, root, newest, rova3(), rez(), pw);
  EXPECT_EQ(fel1.code, 1003);
  EXPECT_EQ(trim_blanks(fel2.name), "DELTIM");
  EXPECT_EQ(tksave_block.fill, 0);
  EXPECT_TRUE(words == before);
  reserr();
  EXPECT_TRUE(stored_images().empty());
}

TEST_F(TimeRecordSaves, ListingsOfTheRecords) {
  start_run(2);
  for (const double t : {1.5, 2.5, 1e6}) add_record(t);
  UnitCapture capture(6);
  const i64 saved = output_unit();
  set_output_unit(6);
  i64 count = 0;
  listep(root, count, pw);
  ltwkpot(root, newest, pw);
  set_output_unit(saved);
  EXPECT_EQ(count, 4);
  const std::vector<std::string> lines = lines_of(capture.text());
  ASSERT_EQ(lines.size(), 5u);
  // The number in six places, the text, the time in 16.
  const struct {
    const char* text;
    double time;
  } expected[] = {{"     1ST TIME-RECORD IS FOR TIME ", 0.0},
                  {"     2ND TIME-RECORD IS FOR TIME ", 1.5},
                  {"     3RD TIME-RECORD IS FOR TIME ", 2.5},
                  {"     4TH TIME-RECORD IS FOR TIME ", 1e6}};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::string text = expected[k].text;
    ASSERT_EQ(lines[k].size(), text.size() + 16) << lines[k];
    EXPECT_EQ(lines[k].substr(0, text.size()), text);
    EXPECT_EQ(std::stod(lines[k].substr(text.size())), expected[k].time) << lines[k];
  }
  EXPECT_TRUE(has(lines[4], "II = ")) << lines[4];
  EXPECT_TRUE(has(lines[4], std::to_string(newest))) << lines[4];
  EXPECT_TRUE(has(lines[4], "NOS = ")) << lines[4];
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// A long run in a small workspace: 400 records of a class of 50 size
// classes, saved whenever a new record does not fit and at the end, with
// 100 records a decade. The stored images hold the kept
// records in time order, each as the record that was copied: inside a
// block every record is the first whose time reaches 10^(1/100) times the
// one kept before it.
TEST_F(TimeRecordSaves, LongRunStaysInTheWorkspace) {
  start_run(50);
  cond()[pcond::kSaveDensity] = 100.0;
  const double factor = std::pow(10.0, 1.0 / 100.0);
  for (int k = 1; k < 400; ++k) {
    add_record(double(k));
    ASSERT_FALSE(HasFailure()) << k;
    ASSERT_LE(live_times().size(), 110u) << k;
  }
  tksave(1, root, newest, rova3(), rez(), pw);
  ASSERT_EQ(fel1.code, 0);

  std::vector<std::vector<i64>> images = stored_images();
  ASSERT_GE(images.size(), 2u);
  double previous = -1.0;
  std::vector<double> all;
  for (std::vector<i64>& image : images) {
    const std::vector<double> times = times_of(image);
    ASSERT_FALSE(times.empty());
    EXPECT_GE(times.front(), previous);
    for (std::size_t j = 1; j < times.size(); ++j) {
      double next = times[j - 1] + 1.0;
      while (next / times[j - 1] < factor) next += 1.0;
      EXPECT_EQ(times[j], next) << times[j - 1];
    }
    previous = times.back();
    all.insert(all.end(), times.begin(), times.end());

    // Each record's class state, reached from the class record and its
    // forward links, belongs to that record and has its 50 size classes.
    const Ws w(image.data(), kPrecipitationWords);
    i64 l = ClassView(w, RootView(w, root)[proot::kFirstClass])[pclass::kStartState];
    for (i64 t = RootView(w, root)[proot::kStartTime]; t > 0; t = TimeView(w, t)[ptime::kNext]) {
      ASSERT_GT(l, 0);
      const StateView s(w, l);
      EXPECT_EQ(s[pstate::kTimeRecord], t);
      EXPECT_EQ(s[pstate::kSizeClassCount], 50);
      const double time = TimeView(w, t)[ptime::kTime];
      if (time > 0.0) {
        EXPECT_EQ(double(SizeClassView(w, s[pstate::kFirstSizeClass])[psize::kParticles]), time + 1.0);
      }
      l = s[pstate::kNewerCopy];
    }
    EXPECT_EQ(l, 0);
  }
  // Below 44 every record reaches the factor.
  for (int k = 0; k < 44; ++k) EXPECT_NE(std::find(all.begin(), all.end(), double(k)), all.end()) << k;
  EXPECT_EQ(live_times(), std::vector<double>{399});
}

}  // namespace
}  // namespace vn::testing
