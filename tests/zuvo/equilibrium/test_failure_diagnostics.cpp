// Why a calculation failed: moving and falling site fractions, small
// amounts and conditions not met, read from what the iteration left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

class Why : public ZuvoTest {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    fe_c_va();
    read_system();
    liq_ = record("LIQUID");
    fcc_ = record("FCC");
    set_phase(liq_, {0.3, 0.7}, {0.0, 0.0}, 1.0);
    set_phase(fcc_, {1.0, 0.2, 0.8}, {0.0, 0.0}, 0.5);
  }
  // Fractions into REZ and the record, the last changes into a matrix work
  // record, status 1 with the amount.
  void set_phase(i64 loc, const std::vector<double>& y, const std::vector<double>& dy,
                 double amount) {
    fractions(rec_of(loc == liq_ ? "LIQUID" : "FCC"), y);
    qtrany(loc, z, w);
    i64 changes = z[loc + zpw::kMatrixRecord];
    if (changes == 0) wtake(changes, 1 + static_cast<i64>(dy.size()), z);
    z[loc + zpw::kMatrixRecord] = changes;
    for (std::size_t k = 0; k < dy.size(); ++k) storr(changes + 1 + static_cast<i64>(k), z, dy[k]);
    z[loc + zpw::kStatus] = 1;
    storr(loc + zpw::kAmount, z, amount);
  }
  std::string why_text() {
    UnitCapture out(output_unit());
    why(z, w);
    EXPECT_EQ(code(), 0) << message();
    return out.text();
  }
  i64 condition(const std::string& name, double value, double current) {
    i64 pos = 1, c = 0, no_index = 0;
    i64 idx[4] = {};
    qvfind(name + " ", pos, c, no_index, idx, z, w);
    const double one = 1.0;
    qscond(1, c, idx, &one, value, 0.0, 0, -1, 0, z, w);
    const i64 rec = iqfcon(1, c, idx, &one, z, w);
    storr(rec + cnw::kCurrentValue, z, current);
    return rec;
  }

  i64 liq_ = 0;
  i64 fcc_ = 0;
};

TEST_F(Why, ConvergedWritesOnlySmallStablePhases) {
  EXPECT_EQ(why_text(), "");
  storr(fcc_ + zpw::kAmount, z, 5.0e-7);
  z[liq_ + zpw::kStatus] = 2;  // a FIXED phase is looked at, but has no small-amount line
  storr(liq_ + zpw::kAmount, z, 0.0);
  const std::string text = why_text();
  EXPECT_EQ(lines_of(text).size(), 1u) << text;
  EXPECT_TRUE(has(text, "FCC Has only small amount of phase= 5.000000E-07")) << text;
}

TEST_F(Why, FallingAndMovingFractions) {
  // y(C) = 1E-13 below twice the smallest fraction, falling by more than a*y.
  set_phase(fcc_, {1.0, 1.0e-13, 1.0 - 1.0e-13}, {-1.0e-18, 1.0e-18}, 0.5);
  std::string text = why_text();
  EXPECT_EQ(lines_of(text),
            (std::vector<std::string>{
                "FCC#1 Has convergency problems:",
                "C#2 Want to get smaller: y=1.000000E-13 dy=-1.000000E-18 relative=-1.000000E-05",
                "FCC#1 Smaller sitefractions needed= 1"}))
      << text;
  // Moving beyond a*y too.
  set_phase(fcc_, {1.0, 1.0e-13, 1.0 - 1.0e-13}, {-1.0e-18, 1.0e-3}, 0.5);
  text = why_text();
  EXPECT_TRUE(has(text, "VA#2 Not converged: y=")) << text;
  EXPECT_TRUE(has(text, "FCC#1 Need smaller sitefractions and is not converged. 1 1")) << text;
  set_phase(fcc_, {1.0, 0.2, 0.8}, {0.0, 0.0}, 0.5);
  set_phase(liq_, {0.3, 0.7}, {1.0e-3, -1.0e-3}, 1.0);
  text = why_text();
  EXPECT_TRUE(has(text, "C#1 Not converged: y=3.000000E-01 dy=1.000000E-03")) << text;
  EXPECT_TRUE(has(text, "LIQUID#1 None converged site fractions= 2")) << text;
}

TEST_F(Why, ConditionsJudgedRelativelyOrAbsolutelyAtZero) {
  condition("T", 1000.0, 1000.0);
  condition("X(C)", 0.0, 1.0e-7);  // absolute deviation below 3*a
  condition("N", 2.0, 2.0000001);  // relative deviation below 3*a
  EXPECT_EQ(why_text(), "");
  condition("X(FE)", 0.0, 1.0e-5);
  const std::string text = why_text();
  EXPECT_EQ(lines_of(text),
            (std::vector<std::string>{"Did not fullfill conditions:",
                                      "X(FE)=0 present value=1.000000E-05",
                                      "   Convergency:1.000000E-06 1.000000E-05 0.000000E+00 "
                                      "1.000000E-05"}))
      << text;
}

}  // namespace
}  // namespace vn::testing
