// A bare set-up for the driver: one precipitate with one class on two
// elements, the defaults written (end time 100 s, smallest step 1e-15 s),
// each test in a working directory of its own, the module's error record
// and message buffer empty, and the driver's stand-ins reset.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "precipitation/core_driver/driver_doubles.hpp"
#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace vn::testing {

class DriverSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    tkrerr();
    clmessc();
    setabort(0);
    driver_doubles().reset();
    saved_.assign(256, ' ');
    getwd(saved_);
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_driver_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    ASSERT_EQ(setwd(folder_.string()), 0);
    tkwio = TkwioBlock();
    build();
  }
  // A fresh workspace with the set-up.
  void build() {
    std::fill(words_.begin(), words_.end(), 0);
    iniwst(w);
    const i64 classes[] = {1};
    const i64 sizes[] = {1};
    alldat2(root, 1, classes, sizes, 2, w);
    ASSERT_EQ(fel1.code, 0);
    setdef(root, rova3, scratch, rez, w);
    ASSERT_EQ(fel1.code, 0);
  }
  void TearDown() override {
    unit_close(tkwfil.unit);
    setwd(trim_blanks(saved_));
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    tkwio = TkwioBlock();
    setabort(0);
    reserr();
    tkrerr();
    clmessc();
  }

  PrecipitationConditionView cond() const { return condition_of(root, w); }
  // The newest state's time record.
  TimeView newest_time() const { return TimeView(w, cond()[pcond::kNewestTime]); }
  i64 run(i64 mode = 0) {
    i64 r = 0;
    i64 status = -1;
    tksim2(mode, r, status, rova3, rez, w, scratch);
    EXPECT_EQ(r, root);
    return status;
  }
  const std::vector<std::string>& log() const { return driver_doubles().log; }

  std::vector<i64> words_ = std::vector<i64>(kPrecipitationWords, 0);
  Ws w{words_.data(), kPrecipitationWords};
  std::vector<i64> rova3_words_ = std::vector<i64>(200, 0);
  std::vector<i64> rez_words_ = std::vector<i64>(200, 0);
  std::vector<i64> scratch_words_ = std::vector<i64>(200, 0);
  Ws rova3{rova3_words_.data(), 200};
  Ws rez{rez_words_.data(), 200};
  Ws scratch{scratch_words_.data(), 200};
  i64 root = 0;
  std::string saved_;
  std::filesystem::path folder_;
};

}  // namespace vn::testing
