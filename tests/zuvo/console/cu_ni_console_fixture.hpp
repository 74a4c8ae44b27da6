// The equilibrium console over Cu-Ni of the public database, in process:
// handed-in lines (qequic) and typed lines (qbquim), with what they wrote
// on the output unit, and state variables of the current equilibrium.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/compute_drivers_fixture.hpp"

namespace vn::testing {

class CuNiConsole : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    saved_global_ = roptim2.mode;
    roptim2.mode = 0;
    load(std::string(VN_SHARED_TDB_DIR) + "/cuni_nims.tdb", "CU NI");
    rova3_console_state().kgsama = -1;
    qsinit(static_cast<i64>(store_.size()), Ws(store_.data()));
    run("");  // the console's start-up for the new system
    ASSERT_EQ(code(), 0) << message();
    for (const char* m : {"SYS", "TDB", "REZ", "ROVA3", "DIRI"}) names_.push_back(fixed_width(m, 40));
  }
  void TearDown() override {
    roptim2.mode = saved_global_;
    DriverTest::TearDown();
  }
  // One handed-in command line; the error code it leaves. out_ holds what
  // it wrote.
  i64 run(const std::string& text) {
    UnitCapture out(output_unit());
    std::string l = text;
    i64 pos = 0;
    qequic(l, pos, z, Ws(store_.data()), w);
    out_ = out.text();
    return code();
  }
  // Typed lines at the console; the module number it returns.
  i64 console(const std::string& typed) {
    UnitCapture out(output_unit());
    UnitInput in(sgteio.input(), typed);
    i64 next = 99;
    qbquim(next, static_cast<i64>(names_.size()), names_.data(), z, Ws(store_.data()), w, Ws(),
           Ws());
    out_ = out.text();
    return next;
  }
  i64 eq() const { return z[r3h::kCurrent]; }
  double value(const std::string& name) {
    double v = 0.0;
    qgval(name, v, z, w);
    EXPECT_EQ(code(), 0) << name << ": " << message();
    return v;
  }
  std::vector<double> state() {
    std::vector<double> values;
    for (const char* name : {"T", "X(NI)", "NP(LIQUID)", "NP(FCC_A1)", "GM", "MU(NI)"}) {
      values.push_back(value(name));
    }
    return values;
  }

  std::vector<i64> store_ = std::vector<i64>(200'000, 0);
  std::vector<std::string> names_;
  std::string out_;
  i64 saved_global_ = 0;
};

}  // namespace vn::testing
