// A run's time records on the hand-built set-up of the size-class tests:
// records made by copying the newest state with given times, saved to a
// result file in a fresh folder of the test's own, and the stored images
// read back from that file with the times of their records.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {

class TimeRecordRun : public ::testing::Test, protected SizeClassSetUp {
 protected:
  static constexpr i64 kSmallWords = 600;

  void SetUp() override {
    reserr();
    saved_dir_.assign(256, ' ');
    getwd(saved_dir_);
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_time_records_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    ASSERT_EQ(setwd(folder_.string()), 0);
    tkwio = TkwioBlock();
    tkwfil.written = 0;
    tksave_block.fill = 0;
    tksavect_block.fill = 0;
    tkguipipe.run_control.store(0);
    for (std::vector<i64>* v : {&rova3_, &rez_}) {
      v->assign(kSmallWords, 0);
      winit(kSmallWords, 4, Ws(v->data(), kSmallWords));
    }
  }
  void TearDown() override {
    unit_close(tkwfil.unit);
    setwd(trim_blanks(saved_dir_));
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    tkwio = TkwioBlock();
    tksave_block.fill = 0;
    tksavect_block.fill = 0;
    tkguipipe.run_control.store(0);
    clmessc();
    reserr();
  }

  // The set-up of `classes` classes, each with n size classes, the start
  // record at time 0 as the newest state, and a new result file.
  void start_run(i64 n, i64 classes = 1) {
    allocate(classes);
    for (i64 k = 1; k <= classes; ++k) {
      if (n > 1) build_class(k, n);
    }
    const PrecipitationConditionView c = cond();
    c[pcond::kNewestState] = state;
    c[pcond::kNewestTime] = lpl()[pstate::kTimeRecord];
    c[pcond::kHighWater] = highest_used_word(pw);
    // The defaults of a run: saved blocks, ten records a decade, nothing
    // kept yet.
    c[pcond::kCompaction] = 1;
    c[pcond::kSaveDensity] = 10.0;
    c[pcond::kLastSavedTime] = 1e99;
    start()[ptime::kTime] = 0.0;
    newest = state;
    tkfini();
    ASSERT_EQ(fel1.code, 0);
  }
  // n geometric size classes for the k-th class state of the start record.
  void build_class(i64 k, i64 n) {
    const i64 keep = state;
    for (i64 j = 1; j < k; ++j) state = StateView(pw, state)[pstate::kNext];
    build(n, 1e-9, 1.1);
    state = keep;
  }

  // The size classes of a class-state record, as many as it counts.
  std::vector<i64> sizes_of(i64 s) const {
    std::vector<i64> out;
    i64 n = StateView(pw, s)[pstate::kSizeClassCount];
    for (const i64 k : chain<SizeClass>(pw, StateView(pw, s)[pstate::kFirstSizeClass])) {
      if (n-- <= 0) break;
      out.push_back(k);
    }
    return out;
  }

  Ws rova3() { return Ws(rova3_.data(), kSmallWords); }
  Ws rez() { return Ws(rez_.data(), kSmallWords); }

  // A copy of the newest state as a new record at time t; its first size
  // class holds t + 1 particles, so that each stored record shows whose
  // values it carries.
  void add_record(double t) {
    i64 c = 0;
    tmake(0, root, newest, c, rova3(), rez(), pw);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
    newest = c;
    TimeView(pw, StateView(pw, c)[pstate::kTimeRecord])[ptime::kTime] = t;
    SizeClassView(pw, StateView(pw, c)[pstate::kFirstSizeClass])[psize::kParticles] = t + 1.0;
  }

  // Every stored workspace image of the result file, in file order.
  std::vector<std::vector<i64>> stored_images() {
    std::vector<std::vector<i64>> images;
    std::vector<i64> image(static_cast<std::size_t>(kPrecipitationWords), 0);
    i64 mode = 0;
    i64 entry = 0;
    tkread(mode, Ws(image.data(), kPrecipitationWords), entry);
    while (mode == 1) {
      images.push_back(image);
      tkread(mode, Ws(image.data(), kPrecipitationWords), entry);
    }
    return images;
  }
  // The times of an image's time records from its first along word 1.
  static std::vector<double> times_of(std::vector<i64>& image) {
    const Ws w(image.data(), kPrecipitationWords);
    std::vector<double> out;
    const i64 r = w[kRootWord];
    for (i64 t = RootView(w, r)[proot::kStartTime]; t > 0; t = TimeView(w, t)[ptime::kNext]) {
      out.push_back(TimeView(w, t)[ptime::kTime]);
      if (out.size() > 1000) break;
    }
    return out;
  }
  // The times of the workspace's own records.
  std::vector<double> live_times() {
    std::vector<double> out;
    for (i64 t = RootView(pw, root)[proot::kStartTime]; t > 0; t = TimeView(pw, t)[ptime::kNext]) {
      out.push_back(TimeView(pw, t)[ptime::kTime]);
    }
    return out;
  }

  i64 newest = 0;
  std::vector<i64> rova3_, rez_;
  std::string saved_dir_;
  std::filesystem::path folder_;
};

}  // namespace vn::testing
