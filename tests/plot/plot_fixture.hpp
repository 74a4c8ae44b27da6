// Shared set-up of the plotting tests: the library's start-up state, a
// driver that records what the library sends, and a private folder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "plot/plot.hpp"

namespace vn::testing {

// One driver call as the recording driver saw it.
struct DriverCall {
  i64 operation;
  double a1_1, a1_2, a2_1;
};

// What the recording driver answers to operation 7 and its log.
struct Recorder {
  double characteristics[8] = {12.0, 21.492, 16.114, 47.6, 47.6, 7.0, 1.0, 1.0};
  std::vector<DriverCall> calls;
  // The answer to graphic input (9) and cursor reads (12): key or button
  // state, device x, device y; only filled in when answers_input is set.
  bool answers_input = false;
  double input[3] = {0.0, 0.0, 0.0};
};
inline Recorder recorder;

inline void recording_driver(i64 operation, double* a1, double* a2) {
  recorder.calls.push_back({operation, a1[0], operation == 7 ? 0.0 : a1[1], a2[0]});
  if (operation == 7)
    for (int k = 0; k < 8; ++k) a1[k] = recorder.characteristics[k];
  if (operation == 1) a2[0] = 0.0;
  if ((operation == 9 || operation == 12) && recorder.answers_input)
    for (int k = 0; k < 3; ++k) a1[k] = recorder.input[k];
}

// The number of recorded calls with the operation.
inline std::size_t calls_of(i64 operation) {
  std::size_t n = 0;
  for (const auto& c : recorder.calls) n += c.operation == operation ? 1 : 0;
  return n;
}

class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rlsdev();
    inicxy();
    postps.text_mode = 0;
    recorder = Recorder{};
    reserr();
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_plot_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    rlsdev();
    set_device_driver(12, nullptr);
    reserr();
    std::filesystem::remove_all(folder_);
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

}  // namespace vn::testing
