// The labyrinth factor: the matrix phase's value times the region's
// expression (used as it comes), the rule of mixtures without a matrix
// phase, factor 1 without an expression, the means of both regions at an
// interface, and the errors of the time functions and of a missing region.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/labyrinth_factor.hpp"
#include "diffusion/record_builders.hpp"
#include "support/expressions.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3471;
constexpr double kMidpoint = 0.25;
constexpr double kTime = 50.0;

class LabyrinthFactor : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    g_.iw[g_.s.system + hsys::kPairs.word] = 3;
    storr(g_.s.cell_set + hcellset::kTime.word, g_.iw, kTime);
    time_function("T", "1000");
    time_function("P", "2E5");
  }
  void TearDown() override {
    reserr();
    capture_.reset();
    sgteio = saved_;
  }
  // A global time function in front of the others: one range of TIME from
  // 0 to `end`.
  void time_function(const std::string& name, const std::string& expression,
                     const std::string& end = "100") {
    const Ws w = g_.iw;
    const i64 f = add_function(w, name);
    std::string line = fixed_width("0 " + expression + "; " + end + " N", 80);
    i64 pos = 0;
    dprmp6(name, line, pos, f + funcrec::kFirstRange, w);
    ASSERT_EQ(fel1.code, 0);
  }
  i64 labyrinth(const std::string& text) {
    std::vector<std::string> names = {"T", "P", "VOLFR", "X"};
    std::vector<i64> addresses(names.size(), 0);
    i64 pos = 1, root = 0, used = 0;
    putfun(text, pos, 4, names, addresses, root, used, g_.iw);
    EXPECT_NE(root, 0);
    return root;
  }
  // Region records in chain order from the cell grid.
  void regions(const std::vector<std::array<i64, 3>>& numbers_functions_phases) {
    i64 previous = 0;
    for (const auto& [number, function, phase] : numbers_functions_phases) {
      const i64 e = g_.take(hsubregion::kWords);
      g_.iw[e + hsubregion::kNumber.word] = number;
      g_.iw[e + hsubregion::kLabyrinthFunction.word] = function;
      g_.iw[e + hsubregion::kLabyrinthPhase.word] = phase;
      if (previous == 0) {
        g_.iw[g_.s.cell_grid + hcellgrid::kFirstSubregion.word] = e;
      } else {
        g_.iw[previous + hsubregion::kNext.word] = e;
      }
      previous = e;
    }
  }
  std::vector<double> run(i64 volume, i64 expect_error = 0) {
    std::vector<double> result(2, -7.0);
    i64 error = 0;
    mrxlabyrinth_factor(g_.s.root, g_.s.cell, volume, result.data(), values_.data(),
                        weights_.data(), g_.iw, error);
    EXPECT_EQ(error, expect_error) << out();
    return result;
  }
  std::vector<i64> volumes(const std::vector<i64>& regions) {
    std::vector<i64> v = g_.chain_of(g_.s.cell, regions);
    for (const i64 r : v) storr(r + hvol::kMidpoint.word, g_.iw, kMidpoint);
    return v;
  }
  std::string out() { return capture_->text(); }
  double mixture(int k) const {
    double s = 0.0;
    for (int p = 0; p < 3; ++p) s += weights_[p] * values_[2 * p + k];
    return s;
  }

  GridFixture g_{2};
  // Two elements, three phases.
  std::vector<double> values_ = {1.0, 10.0, 2.0, 20.0, 4.0, 40.0};
  std::vector<double> weights_ = {0.5, 0.3, 0.2};

 private:
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

// f = VOLFR + T/1000 + P/1E5 + X: 2.25 + VOLFR, above 1 and used so.
constexpr const char* kExpression = "VOLFR+T/1000+P/1E5+X";

TEST_F(LabyrinthFactor, BulkVolumeTakesTheMatrixValueTimesTheFactorOrTheMixture) {
  const i64 f = labyrinth(kExpression);
  regions({{{1, f, 2}}, {{2, 0, 3}}, {{3, f, 0}}});
  const std::vector<i64> v = volumes({1, 2, 3});
  const double factor = 0.3 + 1.0 + 2.0 + kMidpoint;
  std::vector<double> got = run(v[0]);
  EXPECT_DOUBLE_EQ(got[0], factor * 2.0);
  EXPECT_DOUBLE_EQ(got[1], factor * 20.0);
  got = run(v[1]);  // no expression: factor 1
  EXPECT_DOUBLE_EQ(got[0], 4.0);
  EXPECT_DOUBLE_EQ(got[1], 40.0);
  got = run(v[2]);  // no matrix phase: rule of mixtures
  EXPECT_DOUBLE_EQ(got[0], mixture(0));
  EXPECT_DOUBLE_EQ(got[1], mixture(1));
}

TEST_F(LabyrinthFactor, InterfaceTakesTheMeansOfTheTwoRegions) {
  const i64 f = labyrinth(kExpression);
  regions({{{1, f, 1}}, {{2, 0, 3}}});
  const std::vector<i64> v = volumes({1, -1, 2});
  const double factor = ((0.5 + 3.25) + 1.0) * 0.5;
  const std::vector<double> got = run(v[1]);
  EXPECT_DOUBLE_EQ(got[0], (1.0 + 4.0) * factor * 0.5);
  EXPECT_DOUBLE_EQ(got[1], (10.0 + 40.0) * factor * 0.5);
}

TEST_F(LabyrinthFactor, InterfaceWithoutAMatrixPhaseOnOneSideTakesTheMixture) {
  const i64 f = labyrinth(kExpression);
  regions({{{1, f, 1}}, {{2, f, 0}}});
  const std::vector<i64> v = volumes({1, -1, 2});
  const std::vector<double> got = run(v[1]);
  EXPECT_DOUBLE_EQ(got[0], mixture(0));
  EXPECT_DOUBLE_EQ(got[1], mixture(1));
}

// A time outside the function's range fails its evaluation; the
// temperature's failure must not be hidden by the pressure's success.
TEST_F(LabyrinthFactor, FailingTemperatureOrPressureLeavesTheResult) {
  regions({{{1, labyrinth(kExpression), 2}}});
  const std::vector<i64> v = volumes({1});
  for (const char* name : {"T", "P"}) {
    SCOPED_TRACE(name);
    time_function(name, "1000", "10");
    const i64 failing = g_.iw[dws::kFunctions];
    const std::vector<double> got = run(v[0], 1);
    EXPECT_EQ(got, std::vector<double>(2, -7.0));
    EXPECT_TRUE(has(out(), " ERROR EVALUATING LABYRINTH FUNCTION")) << out();
    i64 code = 0;
    EXPECT_FALSE(sg2err(code));
    // Unhook the failing function again.
    g_.iw[dws::kFunctions] = g_.iw[failing + 1];
  }
}

TEST_F(LabyrinthFactor, RegionNumberWithoutARecordIsAnError) {
  regions({{{1, 0, 2}}});
  const std::vector<i64> v = volumes({4});
  EXPECT_EQ(run(v[0], 1), std::vector<double>(2, -7.0));
  EXPECT_TRUE(has(out(), "NO RECORD OF REGION 4")) << out();
}

}  // namespace
}  // namespace vn::testing
