// A driver entry initialised on the standard output, whose output after
// initialisation is read with `drawn()`.
#pragma once

#include <string>

#include "common/unit_capture.hpp"
#include "plot_fixture.hpp"

namespace vn::testing {

class StreamDriverTest : public PlotTest {
 protected:
  void start(PlotDriver entry) {
    entry_ = entry;
    ciosto();
    double a1[1] = {0.0}, a2[1] = {9.0};
    entry_(1, a1, a2);
    EXPECT_EQ(a2[0], 0.0);
    mark_ = out_.text().size();
  }
  void op(i64 operation, double x = 0, double y = 0) {
    double a1[2] = {x, 0}, a2[2] = {y, 1};
    entry_(operation, a1, a2);
  }
  void op3(i64 operation, double w1, double w2, double w3) {
    double a1[2] = {0, 0}, a2[3] = {w1, w2, w3};
    entry_(operation, a1, a2);
  }
  // Everything written since the last call (the buffer emptied first).
  std::string drawn() {
    gbempt();
    const std::string all = out_.text();
    const std::string part = all.substr(mark_);
    mark_ = all.size();
    return part;
  }
  void TearDown() override {
    gbbufr.output_unit = 0;
    PlotTest::TearDown();
  }

  UnitCapture out_{kStdoutUnit};
  PlotDriver entry_ = nullptr;
  std::size_t mark_ = 0;
};

}  // namespace vn::testing
