// The searches of the temperature controllers on enthalpy and liquid
// functions given in the test: the heat-flow bracketing and bisection, the
// incipient-melting scan of a volume, the bounds of both, and the tailing
// rate.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3497;

// Points the library's output unit at kOut for the length of a test, so the error texts written by
// the searches can be read back through out().
class TemperatureSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = output_unit();
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
  }
  // The capture is released while kOut is still the output unit; only then does the saved unit
  // come back.
  void TearDown() override {
    capture_.reset();
    set_output_unit(saved_);
  }
  std::string out() { return capture_->text(); }

  // An enthalpy that records where it was asked.
  HomEnthalpyAt recorded(std::function<double(double)> h) {
    // The lambda holds this, so it may be called only while the fixture lives. It leaves the error
    // argument alone, which lets the search's own error show.
    return [this, h](double t, double& value, i64&) {
      visited.push_back(t);
      value = h(t);
    };
  }
  // The solidus itself counts as liquid: with ts = 1500, 1500 K gives 0.25 and 1499 K gives 0.
  static HomLiquidAt solidus_at(double ts) {
    return [ts](double t, double& f, i64&) { f = t >= ts ? 0.25 : 0.0; };
  }

  // Grows over calls within one test, so a test that searches more than once has to clear it
  // before counting.
  std::vector<double> visited;

 private:
  i64 saved_ = 0;
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(TemperatureSearch, HeatRemovedStepsDownThenBisects) {
  // H = 10 T: the target 9925 lies at 992.5 K.
  double t = 0.0, h = 0.0;
  i64 error = 0;
  heat_flux_temperature_search(1000.0, 9925.0, 1.0, recorded([](double x) { return 10.0 * x; }), t,
                               h, error);
  EXPECT_EQ(error, 0);
  // The steps down double (1, 2, 4, 8 K) until H falls below the target: 993 K gives 9930, 985 K
  // gives 9850. The bisection then spans 985 K to the start at 1000 K, not to 993 K, hence (985 +
  // 1000) / 2 = 992.5.
  EXPECT_EQ(visited, (std::vector<double>{1000.0, 999.0, 997.0, 993.0, 985.0, 992.5}));
  EXPECT_DOUBLE_EQ(t, 992.5);
  EXPECT_DOUBLE_EQ(h, 9925.0);
}

TEST_F(TemperatureSearch, NoHeatFlowAcceptsTheFirstBisectionPoint) {
  double t = 0.0, h = 0.0;
  i64 error = 0;
  heat_flux_temperature_search(1000.0, 10000.0, 100.0, recorded([](double x) { return 10.0 * x; }),
                               t, h, error);
  EXPECT_EQ(error, 0);
  // The target equals H at the start, so the search steps up by 1 K and halves. H(1000.5) = 10005
  // misses the target by 5 and is still accepted with 100 as the third argument.
  EXPECT_EQ(visited, (std::vector<double>{1000.0, 1001.0, 1000.5}));
  EXPECT_DOUBLE_EQ(t, 1000.5);
}

TEST_F(TemperatureSearch, BoundedSearchesEndWithAnError) {
  struct Case {
    const char* what;
    std::function<double(double)> h;
    const char* message;
  };
  const Case cases[] = {
      // A jump of 1000 at 995.3 K straddles the target: the interval shrinks
      // to nothing.
      {"enthalpy jump", [](double x) { return 10.0 * x + (x > 995.3 ? 1000.0 : 0.0); },
       "ERROR. ENTHALPY DOES NOT MEET THE HEAT FLOW"},
      {"never below the target", [](double) { return 1e9; },
       "ERROR. NO TEMPERATURE FOUND FOR THE HEAT FLOW"},
  };
  for (const auto& c : cases) {
    double t = 0.0, h = 0.0;
    i64 error = 0;
    visited.clear();
    // In the jump case the target 9960 lies between 9953, just below 995.3 K, and 10953, just
    // above it, so halving cannot reach it.
    heat_flux_temperature_search(1000.0, 9960.0, 1.0, recorded(c.h), t, h, error);
    EXPECT_EQ(error, 1) << c.what;
    EXPECT_LT(visited.size(), 300u) << c.what;
  }
  EXPECT_NE(out().find("ERROR. ENTHALPY DOES NOT MEET THE HEAT FLOW"), std::string::npos);
  EXPECT_NE(out().find("ERROR. NO TEMPERATURE FOUND FOR THE HEAT FLOW"), std::string::npos);
}

TEST_F(TemperatureSearch, EnthalpyFailureIsPassedOn) {
  double t = 0.0, h = 0.0;
  i64 error = 0;
  // The callback sets 7 and no enthalpy. A code other than the search's own 1 shows that the
  // callback's error arrives unchanged.
  heat_flux_temperature_search(
      1000.0, 0.0, 1.0, [](double, double&, i64& e) { e = 7; }, t, h, error);
  EXPECT_EQ(error, 7);
}

TEST_F(TemperatureSearch, MeltingScanOfVolumes) {
  struct Case {
    const char* what;
    MeltingScan start;
    double solidus;
    double t, t_min;
  };
  // The scan moves by 1 K. In the third case it rises from 1490 K and stops at 1493 K, once past
  // the minimum 1492 K of earlier volumes, without reaching the solidus; the minimum stays. In the
  // fourth, 1490 K is already liquid, so it descends to 1479 K, which becomes the minimum.
  const Case cases[] = {
      {"liquid at the start: down to the first liquid-free T",
       {1503.0, 0.0, true},
       1500.0,
       1499.0,
       1499.0},
      {"no liquid: up to the first T with liquid", {1497.0, 0.0, true}, 1500.0, 1500.0, 1500.0},
      {"later volume stops above the minimum", {1490.0, 1492.0, false}, 1500.0, 1493.0, 1492.0},
      {"later volume with a lower solidus", {1490.0, 1492.0, false}, 1480.0, 1479.0, 1479.0},
  };
  for (const auto& c : cases) {
    MeltingScan scan = c.start;
    i64 error = 0;
    melting_scan_volume(scan, solidus_at(c.solidus), error);
    EXPECT_EQ(error, 0) << c.what;
    EXPECT_DOUBLE_EQ(scan.t, c.t) << c.what;
    EXPECT_DOUBLE_EQ(scan.t_min, c.t_min) << c.what;
    // Cleared after one volume, so that the next one is held against the minimum found here.
    EXPECT_FALSE(scan.first) << c.what;
  }
}

TEST_F(TemperatureSearch, MeltingScanWithoutLiquidIsBounded) {
  MeltingScan scan{1000.0, 0.0, true};
  i64 error = 0;
  i64 calls = 0;
  melting_scan_volume(
      scan,
      [&](double, double& f, i64&) {
        f = 0.0;
        ++calls;
      },
      error);
  EXPECT_EQ(error, 1);
  // One evaluation at the start temperature and one after each permitted step.
  EXPECT_EQ(calls, kMeltingScanSteps + 1);
  EXPECT_NE(out().find("ERROR. NO INCIPIENT MELTING TEMPERATURE FOUND"), std::string::npos);
}

// The values agree with (1500 - 5 - 1475) / 10 = 2 in the last case; the two before it would give
// -50.5 and 50 and are cut to -10 and 10.
TEST(MeltingTailingRate, LimitedToTheLargestRate) {
  EXPECT_DOUBLE_EQ(melting_tailing_rate(1500.0, 0.0, 1500.0, 10.0, 10.0), 0.0);
  EXPECT_DOUBLE_EQ(melting_tailing_rate(1500.0, 5.0, 2000.0, 10.0, 10.0), -10.0);
  EXPECT_DOUBLE_EQ(melting_tailing_rate(1500.0, 5.0, 995.0, 10.0, 10.0), 10.0);
  EXPECT_DOUBLE_EQ(melting_tailing_rate(1500.0, 5.0, 1475.0, 10.0, 10.0), 2.0);
}

}  // namespace
}  // namespace vn::testing
