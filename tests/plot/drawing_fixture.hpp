// Drawing on the recording device with plot and device centimetres alike:
// the lines the pen sent, as segments.
#pragma once

#include <cmath>

#include "plot_fixture.hpp"

namespace vn::testing {

struct Segment {
  double x0, y0, x1, y1;
};

class DrawingTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    set_device_driver(12, recording_driver);
    i64 status = 1;
    devsel(12, -1, status);
    ASSERT_EQ(status, 0);
    recorder.calls.clear();
  }
  void TearDown() override {
    pltsiz = {};
    pltprm = {};
    pltcom = {};
    pltclp = {};
    PlotTest::TearDown();
  }
  // Selects the device again after its characteristics changed.
  void reselect() {
    i64 status = 1;
    devsel(12, -1, status);
    ASSERT_EQ(status, 0);
    recorder.calls.clear();
  }
  // The lines drawn since the last call (a draw after a move starts at it).
  static std::vector<Segment> segments() {
    std::vector<Segment> lines;
    double x = 0, y = 0;
    for (const auto& c : recorder.calls) {
      if (c.operation == 4) lines.push_back({x, y, c.a1_1, c.a2_1});
      if (c.operation == 3 || c.operation == 4) x = c.a1_1, y = c.a2_1;
    }
    recorder.calls.clear();
    return lines;
  }
  static bool same(const Segment& s, double x0, double y0, double x1, double y1, double tolerance = 1e-9) {
    return std::fabs(s.x0 - x0) <= tolerance && std::fabs(s.y0 - y0) <= tolerance &&
           std::fabs(s.x1 - x1) <= tolerance && std::fabs(s.y1 - y1) <= tolerance;
  }
  // A frame of 10 by 10 cm at (2, 2) mapping world 0..10 on both axes.
  static void unit_frame() {
    pltsiz = PltsizBlock{2, 2, 10, 10};
    pltcom = PltcomBlock{};
    pltcom.x_range = 10;
    pltcom.y_range = 10;
  }
};

}  // namespace vn::testing
