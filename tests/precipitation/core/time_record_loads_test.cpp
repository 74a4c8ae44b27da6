// Loading the newest stored state back from a result file: the workspace
// compacted to it with the current time set and the file's ROVA-3 and REZ
// workspaces read; a file without a stored image; images whose record
// addresses lie outside the workspace; and the start of the next file of
// a series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "precipitation/core/time_record_run_fixture.hpp"
#include "rez/data/rez_workspace.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium/save_files.hpp"

namespace vn::testing {
namespace {

class TimeRecordLoads : public TimeRecordRun {
 protected:
  static constexpr i64 kRezWords = 400'000;
  static constexpr i64 kRova3Words = 20'000;

  void SetUp() override {
    TimeRecordRun::SetUp();
    rez_words_.assign(kRezWords, 0);
    rez507.initialised = kFalse;
    gsini(kRezWords, full_rez());
    rova3_words_.assign(kRova3Words, 0);
    qinit(kRova3Words, full_rova3());
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
    tkguipipe.time.store(-1.0);
  }
  void TearDown() override {
    rez507.initialised = kFalse;
    TimeRecordRun::TearDown();
  }
  Ws full_rez() { return Ws(rez_words_.data(), kRezWords); }
  Ws full_rova3() { return Ws(rova3_words_.data(), kRova3Words); }

  // A run of records 0 .. 3 stored with a final save behind the ROVA-3 and
  // REZ workspaces of the file's start.
  void stored_run() {
    start_run(3);
    tkaddw(3, full_rova3(), full_rez(), pw);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
    for (const double t : {1.0, 2.0, 3.0}) add_record(t);
    tksave(1, root, newest, full_rova3(), full_rez(), pw);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  }

  std::vector<i64> rez_words_, rova3_words_;
};

TEST_F(TimeRecordLoads, NewestStateIsLoadedCompactedAndTimed) {
  stored_run();
  // What the load must bring back: the radii of the hand-built classes
  // (geometric means of the boundaries 1e-9 1.1^k, largest first).
  std::vector<double> radii;
  for (i64 j = 1; j <= 3; ++j) radii.push_back(1e-9 * std::sqrt(std::pow(1.1, 3 - j) * std::pow(1.1, 4 - j)));
  const i64 first = cond()[pcond::kFirstTime];
  std::fill(words.begin(), words.end(), 0);
  const i64 marker = rova3_words_[kRova3Words - 10];
  rova3_words_[kRova3Words - 10] = marker + 77;

  tkwfil.written = 0;
  tkload(full_rova3(), full_rez(), pw);
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  EXPECT_EQ(tkwfil.written, 1);
  EXPECT_EQ(tkguipipe.time.load(), 3.0);
  EXPECT_EQ(live_times(), std::vector<double>{3});
  EXPECT_EQ(rova3_words_[kRova3Words - 10], marker);
  const i64 s = cond()[pcond::kNewestState];
  EXPECT_EQ(s, first + TimeRecord::kWords + StressStrainState::kWords);
  const std::vector<i64> list = sizes_of(s);
  ASSERT_EQ(list.size(), 3u);
  for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(double(at(list[j])[psize::kRadius]), radii[j], 1e-24);
  EXPECT_EQ(double(at(list[0])[psize::kParticles]), 4.0);
}

// A file that holds the start group alone (the run stopped before its
// first save) loads nothing: the workspace goes on as it was.
TEST_F(TimeRecordLoads, FileWithoutStoredImageKeepsTheWorkspace) {
  start_run(3);
  tkaddw(3, full_rova3(), full_rez(), pw);
  ASSERT_EQ(fel1.code, 0);
  add_record(1.5);
  const std::vector<i64> before = words;
  tkload(full_rova3(), full_rez(), pw);
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  // Two records of one size: the newest cannot move below itself.
  EXPECT_TRUE(words == before);
  EXPECT_EQ(tkguipipe.time.load(), 1.5);
  EXPECT_EQ(tkwfil.written, 1);
}

// Each image has one record address outside the workspace; it is refused
// and the live workspace stays as it was.
TEST_F(TimeRecordLoads, ImagesWithAddressesOutsideAreRefused) {
  stored_run();
  const std::vector<i64> good = words;
  const i64 cond_at = RootView(pw, root)[proot::kCondition];
  const i64 t = cond()[pcond::kNewestTime];
  const i64 s = cond()[pcond::kNewestState];
  struct Case {
    const char* name;
    i64 word;  // the workspace word changed
    i64 value;
  };
  const Case cases[] = {
      {"root", kRootWord, kPrecipitationWords + 1},
      {"condition record", root, kPrecipitationWords - 100},
      {"newest time record", cond_at + pcond::kNewestTime - 1, 700'000},
      {"first time record", root + proot::kStartTime - 1, -5},
      {"newest class state", cond_at + pcond::kNewestState - 1, kPrecipitationWords - 3},
      {"next time record", t + ptime::kNext - 1, 600'100},
      {"size class", s + pstate::kFirstSizeClass - 1, 599'990},
  };
  // The live workspace: a different state of the run.
  add_record(4.0);
  const std::vector<i64> live = words;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<i64> bad = good;
    bad[static_cast<std::size_t>(c.word - 1)] = c.value;
    tkwio.result_file = fixed_width("BAD.NUV", 256);
    tkfini();
    tkaddw(1, full_rova3(), full_rez(), Ws(bad.data(), kPrecipitationWords));
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
    tkwfil.written = 0;
    tkguipipe.time.store(-1.0);
    tkload(full_rova3(), full_rez(), pw);
    EXPECT_EQ(fel1.code, 1640);
    EXPECT_EQ(trim_blanks(fel2.name), "TKLOAD");
    reserr();
    EXPECT_TRUE(words == live);
    EXPECT_EQ(tkwfil.written, 0);
    EXPECT_EQ(tkguipipe.time.load(), -1.0);
  }
}

// The TTT and CCT saves keep a saved block of their own, append the
// compacted workspace to the TTT file, and the TTT load reads it back from
// there.
TEST_F(TimeRecordLoads, TttSaveAndLoad) {
  start_run(3);
  tttfini();
  ASSERT_EQ(fel1.code, 0);
  for (const double t : {1.0, 2.0, 3.0}) add_record(t);
  tksavttt(1, root, newest, full_rova3(), full_rez(), pw);
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  EXPECT_EQ(tksave_block.fill, 0);
  EXPECT_EQ(live_times(), std::vector<double>{3});
  std::vector<std::vector<i64>> images = stored_images();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(times_of(images[0]), (std::vector<double>{0, 1, 2, 3}));

  std::fill(words.begin(), words.end(), 0);
  tklodttt(full_rova3(), full_rez(), pw);
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  EXPECT_EQ(tkguipipe.time.load(), 3.0);
  EXPECT_EQ(live_times(), std::vector<double>{3});
  EXPECT_EQ(double(at(sizes_of(cond()[pcond::kNewestState]).front())[psize::kParticles]), 4.0);
}

TEST_F(TimeRecordLoads, NextFileOfASeries) {
  tkwio.result_file = fixed_width("RUN.NUV", 256);
  tkwio.series_base = fixed_width("RUN", 256);
  start_run(3);
  for (const double t : {1.0, 2.0}) add_record(t);
  tkfilebreak(newest, 0, 7, full_rova3(), full_rez(), pw);
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  EXPECT_EQ(trim_blanks(tkwio.result_file), "RUNSN007.NUV");
  EXPECT_EQ(live_times(), std::vector<double>{2});
  // The new file starts with the ROVA-3 and REZ workspaces and no image.
  ASSERT_TRUE(std::filesystem::exists(folder_ / "RUNSN007.NUV"));
  EXPECT_TRUE(stored_images().empty());
  tkopen();
  i64 mode = 0, entry = 0, flag = 0;
  std::vector<i64> read(kRova3Words, 0);
  fsread(tkwfil.unit, 1, mode, entry, flag, kRova3Words, Ws(read.data(), kRova3Words));
  tkclose();
  EXPECT_EQ(mode, 1);
  // The old file got the final save.
  tkwio.result_file = fixed_width("RUN.NUV", 256);
  std::vector<std::vector<i64>> images = stored_images();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(times_of(images[0]), (std::vector<double>{0, 1, 2}));

  tkfilebreak(newest, 0, 12, full_rova3(), full_rez(), pw);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "RUNSN012.NUV"));
}

}  // namespace
}  // namespace vn::testing
