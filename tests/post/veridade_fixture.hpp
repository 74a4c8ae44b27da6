// EXP files drawn in process: a laid-out DIRI workspace, a recording plot
// device on which world and plot coordinates coincide (a 10 by 10 frame at
// the origin), EXP files written into a private folder, and what the
// in-memory plot recorder and the device receive.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "post/drawing_layer.hpp"
#include "post/post_fixture.hpp"
#include "post/veridade.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {

struct ExpRecord {
  double x, y;
  i64 move, symbol;
  std::string text;
  i64 colour, line_type;
};
struct ExpCall {
  i64 function_flag;
  std::vector<ExpRecord> records;
};
inline std::vector<ExpCall> exp_calls;
// The characters passed through to the device (PostScript texts).
inline std::string exp_passed;

inline void keep_exp_call(const PostgexpCall& c) {
  ExpCall call{c.function_flag, {}};
  for (i64 k = 0; k < c.n; ++k) {
    std::string text(c.text + k * c.text_length, static_cast<std::size_t>(c.text_length));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    call.records.push_back({c.x[k], c.y[k], c.move[k], c.symbol[k], text, c.colour[k], c.line_type[k]});
  }
  exp_calls.push_back(std::move(call));
}

inline void exp_driver(i64 operation, double* a1, double* a2) {
  if (operation == 12) exp_passed.push_back(static_cast<char>(a1[1]));
  post_recording_driver(operation, a1, a2);
  if (operation == 8) a2[1] = 0.0;  // the colour is shown
}

class VeridadeTest : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    set_device_driver(kTestDevice, exp_driver);
    post_recorder.characteristics[1] = 100.0;
    post_recorder.characteristics[2] = 100.0;
    lay_out();
    lpinit(post());
    i64 unit = 0, status = 0;
    seldef(kTestDevice, "SCREEN", unit, status);
    ASSERT_EQ(status, 0);
    bgnplt();
    saved_frame_ = pltsiz;
    saved_scaling_ = pltcom;
    pltsiz = PltsizBlock{0.0, 0.0, 10.0, 10.0};
    pltcom = PltcomBlock{};
    pltcom.x_range = 10.0;
    pltcom.y_range = 10.0;
    double previous[4] = {};
    gssclp(-50.0, 50.0, -50.0, 50.0, previous);
    clpon.frame = kFalse;
    cscheil.scheil_on = 0;
    blkpai = BlkpaiBlock{};
    p3zini();
    exp_calls.clear();
    exp_passed.clear();
    saved_observer_ = set_postgexp_observer(keep_exp_call);
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_exp_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    set_postgexp_observer(saved_observer_);
    p3zini();
    pltsiz = saved_frame_;
    pltcom = saved_scaling_;
    rlsdev();
    std::filesystem::remove_all(folder_);
    PostTest::TearDown();
  }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name)) << text;
    return path(name);
  }
  // Attaches files through the dialogue; `line` answers its questions.
  void attach(const std::string& line, const std::string& console = "") {
    UnitCapture out(output_unit());
    UnitInput in(sgteio.input(), console);
    std::string l = line + std::string(200, ' ');
    i64 pos = 0;
    pltexp(2, l, pos, post());
    out_ = out.text();
  }
  // Draws every attached file; the output unit's text in out_.
  void draw() {
    UnitCapture out(output_unit());
    std::string l(80, ' ');
    i64 pos = 1;
    pltexp(3, l, pos, post());
    out_ = out.text();
  }
  // Writes one file holding dataset 1 with the lines, attaches and draws it.
  void draw_lines(const std::string& lines, const std::string& prologue = "") {
    const std::string file = write("a.exp", prologue + "DATASET 1\n" + lines);
    attach(file + " 1 1");
    ASSERT_FALSE(error_pending());
    exp_calls.clear();
    draw();
  }
  // Every record handed over, in order.
  std::vector<ExpRecord> records() const {
    std::vector<ExpRecord> all;
    for (const auto& c : exp_calls) all.insert(all.end(), c.records.begin(), c.records.end());
    return all;
  }
  i64 axis_word(i64 header, i64 word) { return post()[post()[header] + word]; }

  std::filesystem::path folder_;

 private:
  PltsizBlock saved_frame_;
  PltcomBlock saved_scaling_;
  PostgexpObserver saved_observer_ = nullptr;
};

inline void expect_record(const ExpRecord& r, double x, double y, i64 move, const std::string& what) {
  EXPECT_NEAR(r.x, x, 1e-9) << what;
  EXPECT_NEAR(r.y, y, 1e-9) << what;
  EXPECT_EQ(r.move, move) << what;
}

}  // namespace vn::testing
