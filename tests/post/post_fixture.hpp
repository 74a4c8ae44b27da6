// The post-processor in process: its workspaces as plain word arrays, the
// engine's console units, and a plot device whose driver records what the
// plotting library sends (characteristics of a 7-colour device).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "plot/plot.hpp"
#include "post/post.hpp"
#include "support/support.hpp"

namespace vn::testing {

// One driver call: operation and the first words of its arrays.
struct PenCall {
  i64 operation;
  double x, y;
};

struct PostRecorder {
  double characteristics[8] = {12.0, 21.492, 16.114, 47.6, 47.6, 7.0, 1.0, 1.0};
  std::vector<PenCall> calls;
};
inline PostRecorder post_recorder;

inline void post_recording_driver(i64 operation, double* a1, double* a2) {
  post_recorder.calls.push_back({operation, a1[0], a2[0]});
  if (operation == 7)
    for (int k = 0; k < 8; ++k) a1[k] = post_recorder.characteristics[k];
  if (operation == 1) a2[0] = 0.0;
  if (operation == 11 && a1[0] == 15.0) a2[0] = 30.0;  // the device's own fonts
}

// A driver that reports no device.
inline void absent_driver(i64 operation, double* a1, double* /*a2*/) {
  if (operation == 7) a1[0] = 0.0;
}

constexpr i64 kTestDevice = 12;

class PostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sioini();
    rlsdev();
    inicxy();  // the plotting library's start-up state: stroke font 1 at hand
    postps = PostpsBlock{};
    // The stroke fonts are read from the fonts folder of the installation.
    ::setenv("VNPATH", VN_SOURCE_DIR "/data", 1);
    saved_default_ = postck.default_device;
    for (i64 d = 1; d <= kDeviceCount; ++d) saved_drivers_.push_back(set_device_driver(d, post_recording_driver));
    post_recorder = PostRecorder{};
    postck.default_device = kTestDevice;
    post_.assign(40000, 0);
    post()[psth::kSize] = 40000;
    rova3_.assign(2000, 0);
    store_.assign(2000, 0);
    rez_.assign(2000, 0);
  }
  void TearDown() override {
    for (i64 d = 1; d <= kDeviceCount; ++d) set_device_driver(d, saved_drivers_[static_cast<std::size_t>(d - 1)]);
    postck.default_device = saved_default_;
    postps = PostpsBlock{};
    reserr();
  }
  Ws post() { return Ws(post_.data()); }
  Ws rova3() { return Ws(rova3_.data()); }
  Ws store() { return Ws(store_.data()); }
  Ws rez() { return Ws(rez_.data()); }

  // Lays the workspace out as DIRI does on its first entry.
  void lay_out() {
    winit(40000, psth::kReservedWords, post());
    post()[psth::kOwner] = 1;
    post()[psth::kLayout] = 32;
    const std::pair<i64, i64> records[] = {{psth::kPlotRecord, plw::kSize}, {psth::kXAxis, paw::kSize},
                                           {psth::kYAxis, paw::kSize},      {psth::kZAxis, paw::kSize},
                                           {psth::kTextRecord, ptxw::kSize}, {psth::kCurveLabels, pclw::kSize}};
    for (const auto& [word, n] : records) {
      i64 at = 0;
      wtake(at, n, post());
      post()[word] = at;
    }
  }
  // One DIRI command through the one-command entry; the module number.
  i64 command(const std::string& line) {
    UnitCapture out(output_unit());
    std::optional<UnitCapture> err;
    if (error_unit() != output_unit()) err.emplace(error_unit());
    i64 module = 99;
    cpostp(line, post(), Ws(), rova3(), store(), rez(), module, 0);
    out_ = out.text();
    err_ = err ? err->text() : out_;
    return module;
  }
  i64 plot(i64 word) { return post()[post()[psth::kPlotRecord] + word]; }
  i64 x_axis(i64 word) { return post()[post()[psth::kXAxis] + word]; }

  std::vector<i64> post_, rova3_, store_, rez_;
  std::string out_, err_;

 private:
  i64 saved_default_ = 0;
  std::vector<PlotDriver> saved_drivers_;
};

}  // namespace vn::testing
