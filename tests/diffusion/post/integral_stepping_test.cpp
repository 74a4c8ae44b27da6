// The stepping of the plot condition INTEGRAL over the time steps of the
// one-region run: ALPHA holds 10 moles per unit area, 2 of them B, at
// every step since both ends are closed; T, P and the time come from the
// step; variables that are not integrals give no value; symbols of
// integrals are evaluated from them.
#include "diffusion/post/one_region_post_fixture.hpp"

#include "diffusion/post/plot_condition.hpp"

namespace vn::testing {
namespace {

class IntegralStepping : public OneRegionPost {
 protected:
  // The curve of variable text over the steps selected by `independent`.
  std::vector<double> curve(const std::string& text, i64 independent, i64 unit = 0,
                            i64 capacity = 100) {
    reserr();
    diri()[diri()[psth::kCurveLabels] + pcond::kIndependent] = independent;
    Descriptor desc{};
    i64 code = 0;
    pstprs(text, code, desc.data(), diri(), rez(), p3());
    EXPECT_EQ(fel1.code, 0) << text << ": " << message();
    desc[stvdesc::kUnit] = unit;
    std::vector<double> values(static_cast<std::size_t>(capacity), 99.0);
    full_ = 0;
    end_ = 0;
    counter_ = 1;
    pstbc5(full_, end_, code, counter_, values.data(), capacity, iw(), diri(), rez(), desc.data(),
           p3());
    values.resize(static_cast<std::size_t>(counter_));
    return values;
  }
  void run_ten_steps() {
    ASSERT_EQ(cfdsst(1.0, 1, 0.1, 1e-3, 0.1), 0) << message();
    word(mainrec::kQuiet) = 1;
    ASSERT_EQ(simulate(), 1);
    ASSERT_EQ(fel1.code, 0) << message();
  }
  // Two more stored steps at 5 and 10 s that hold the first step's cell.
  void later_steps() {
    i64 last = lts_;
    for (double t : {5.0, 10.0}) {
      const i64 ts = take_record(iw(), tsrec::kWords);
      iw()[last + tsrec::kNext] = ts;
      iw()[ts + tsrec::kFirstCell] = iw()[lts_ + tsrec::kFirstCell];
      iw()[ts + tsrec::kCells] = 1;
      storr(ts + tsrec::kTime, iw(), t);
      last = ts;
    }
  }
  void enter_function(const std::string& text) {
    AnswersFromLineOnly line_only;
    std::string line = fixed_width(text, 256);
    i64 pos = 0, code = 0;
    std::string name(8, ' ');
    pstifn(0, line, pos, code, name, diri(), rez(), p3());
    ASSERT_EQ(fel1.code, 0) << message();
  }

  i64 full_ = 0, end_ = 0, counter_ = 0;
};

TEST_F(IntegralStepping, OneSelectedStepGivesOnePoint) {
  const std::vector<double> v = curve("IN(B)", -lts_);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NEAR(v[0], 2.0, 2e-6);
  EXPECT_EQ(end_, 0);
  EXPECT_EQ(full_, 0);
  EXPECT_NEAR(curve("IN", -lts_).at(0), 10.0, 1e-5);
  EXPECT_NEAR(curve("IW(B)", -lts_).at(0), 40.0, 4e-5);
  EXPECT_NEAR(curve("INN(B)", -lts_).at(0), 0.2, 1e-6);
}

TEST_F(IntegralStepping, EveryStoredStepKeepsTheMatter) {
  later_steps();
  const std::vector<i64> steps = time_steps();
  ASSERT_EQ(steps.size(), 3u);
  const std::vector<double> amounts = curve("IN(B)", 1);
  EXPECT_EQ(end_, -1);
  ASSERT_EQ(amounts.size(), steps.size());
  for (double a : amounts) EXPECT_NEAR(a, 2.0, 2e-6);
  for (double a : curve("INN(B)", 1)) EXPECT_NEAR(a, 0.2, 1e-6);
  const std::vector<double> times = curve("TIME", 1);
  for (std::size_t k = 0; k < steps.size(); ++k) EXPECT_EQ(times[k], time_of(steps[k]));
  EXPECT_EQ(word(mainrec::kCurrentTimeStep), steps.back());
  for (double t : curve("T", 1)) EXPECT_DOUBLE_EQ(t, kTemperature);
  for (double t : curve("T", 1, dpunit::kCelsius)) EXPECT_DOUBLE_EQ(t, kTemperature - 273.15);
  // A state variable has no value over time.
  for (double x : curve("X(ALPHA,B)", 1)) EXPECT_EQ(x, kNoPlotValue);
  // A full curve array stops the walk.
  curve("IN(B)", 1, 0, 2);
  EXPECT_EQ(full_, -1);
  EXPECT_EQ(end_, 0);
}

// The run's solver keeps the matter: IN(B) stays 2 at every step.
TEST_F(IntegralStepping, StepsOfARunKeepTheMatter) {
  run_ten_steps();
  const std::vector<i64> steps = time_steps();
  const std::vector<double> amounts = curve("IN(B)", 1);
  ASSERT_EQ(amounts.size(), steps.size());
  for (double a : amounts) EXPECT_NEAR(a, 2.0, 2e-6);
}

TEST_F(IntegralStepping, SymbolsOfIntegralsAreEvaluated) {
  enter_function("F=10*IN(B);");
  enter_function("SG=F+TIME;");
  enter_function("H=X(ALPHA,B)*IN;");
  EXPECT_NEAR(curve("F", -lts_).at(0), 20.0, 2e-5);
  EXPECT_NEAR(curve("SG", -lts_).at(0), 20.0 + time_of(lts_), 2e-5);
  EXPECT_EQ(curve("H", -lts_).at(0), kNoPlotValue);
}

TEST_F(IntegralStepping, OtherIndependentVariablesAreRefused) {
  curve("IN", 2);
  EXPECT_EQ(fel1.code, 1001);
  EXPECT_EQ(routine(), "PSTBC5");
  EXPECT_EQ(message(), "FATAL ERROR IN STEPPING PROCEDURE");
  reserr();
}

}  // namespace
}  // namespace vn::testing
