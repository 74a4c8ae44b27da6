// The temperature history of a set-up: fixed, a table, an expression of
// TIME; and the stress-strain table.
#include <gtest/gtest.h>

#include <string>

#include "precipitation/core/setup_fixture.hpp"

namespace vn::testing {
namespace {

class TemperatureProfiles : public PrecipitationSetup {
 protected:
  void SetUp() override {
    PrecipitationSetup::SetUp();
    allocate({1}, 2);
  }
  void table(const std::vector<double>& times, const std::vector<double>& temperatures) {
    sttab(root, temperatures.data(), times.data(), static_cast<i64>(times.size()), w);
  }
  // teval with the given incoming temperature.
  double at(double t, double incoming = 123.0) {
    double temperature = incoming;
    teval(root, temperature, t, w);
    return temperature;
  }
  void expression(const std::string& text) {
    if (root_view()[proot::kTemperatureExpression] != 0) deltpr(root, w);
    std::string buffer = fixed_width(text, 256);
    addtpr(root, buffer, 0.0, 0.0, 1, 0, w);
  }
  i64 range() const { return root_view()[proot::kTemperatureExpression]; }
};

TEST_F(TemperatureProfiles, TableInterpolatesAndHoldsOutsideIt) {
  table({0.0, 100.0, 200.0}, {1000.0, 900.0, 900.0});
  struct Case {
    double t, expected;
  };
  for (const Case c : {Case{50.0, 950.0}, Case{100.0, 900.0}, Case{200.0, 900.0},
                       Case{-10.0, 1010.0}, Case{150.0, 900.0}, Case{250.0, 123.0}}) {
    EXPECT_EQ(at(c.t), c.expected) << c.t;
  }
  // One point: the incoming value at every time.
  table({10.0}, {700.0});
  for (const double t : {0.0, 10.0, 1e6}) EXPECT_EQ(at(t, 456.0), 456.0);
  // A TTT run takes condition word 12 whatever the table holds.
  table({0.0, 100.0}, {1000.0, 900.0});
  cond()[pcond::kSimulationType] = 2;
  cond()[pcond::kTemperature] = 873.0;
  EXPECT_EQ(at(50.0, 1.0), 873.0);
}

TEST_F(TemperatureProfiles, ExpressionOfTime) {
  expression("1000-0.5*TIME");
  ASSERT_EQ(tkerr.code, 0) << tkerr.message;
  EXPECT_EQ(at(100.0), 950.0);
  EXPECT_EQ(at(0.0), 1000.0);
  // A constant is accepted: the prefix makes TIME a variable.
  expression("1000");
  EXPECT_EQ(tkerr.code, 0);
  EXPECT_EQ(at(5.0), 1000.0);
  // Lower case is read as upper case.
  expression("900+time");
  EXPECT_EQ(tkerr.code, 0);
  EXPECT_EQ(at(5.0), 905.0);
  // A table with a point takes precedence over the expression.
  table({0.0, 100.0}, {500.0, 600.0});
  EXPECT_EQ(at(50.0), 550.0);
  cleartab(root, w);
  EXPECT_EQ(at(50.0), 950.0);
  // The expression at a list of times, never at the last one.
  expression("TIME");
  double values[6] = {-1, -1, -1, -1, -1, -7};
  tevalv(root, 0.0, 10.0, 5, values, w);
  EXPECT_EQ(std::vector<double>(values, values + 6), (std::vector<double>{0, 2, 4, 6, 8, -7}));
  tevalv(root, 0.0, 10.0, 0, values, w);
  EXPECT_EQ(values[0], 0.0);
}

TEST_F(TemperatureProfiles, SecondVariableIsRefusedAndLeavesNothingBehind) {
  expression("1000-0.5*TIME");
  const i64 kept = range();
  std::string text = fixed_width("1000+X*TIME", 256);
  i64 taken = 0;
  wtake(taken, TemperatureExpression::kWords, w);
  wrels(taken, TemperatureExpression::kWords, w);
  addtpr(root, text, 0.0, 0.0, 1, 0, w);
  EXPECT_EQ(tkerr.code, 205);
  EXPECT_EQ(trim_blanks(tkerr.message), "THE TEMPERATURE CAN ONLY BE A FUNCTION OF TIME");
  EXPECT_EQ(trim_blanks(text), "0+0*TIME+1000+X*TIME");
  // The refused range is released and the one before still drives.
  EXPECT_EQ(range(), kept);
  i64 again = 0;
  wtake(again, TemperatureExpression::kWords, w);
  EXPECT_EQ(again, taken);
  EXPECT_EQ(at(100.0), 950.0);
  // Refused after the host deleted the old one: no range, and the
  // temperature stays at the incoming value rather than 0 K.
  tkrerr();
  deltpr(root, w);
  std::string other = fixed_width("A+B", 256);
  addtpr(root, other, 0.0, 0.0, 1, 0, w);
  EXPECT_EQ(tkerr.code, 205);
  EXPECT_EQ(range(), 0);
  EXPECT_EQ(at(100.0, 1100.0), 1100.0);
}

TEST_F(TemperatureProfiles, TextThatDoesNotCompileLeavesNoRange) {
  expression("1000-0.5*TIME");
  const i64 kept = range();
  std::string text = fixed_width("1000-0.5*(TIME", 256);
  addtpr(root, text, 0.0, 0.0, 1, 0, w);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(tkerr.code, 207);
  EXPECT_EQ(trim_blanks(tkerr.message), "THE TEMPERATURE EXPRESSION CANNOT BE COMPILED");
  EXPECT_EQ(range(), kept);
  EXPECT_EQ(at(100.0), 950.0);
}

TEST_F(TemperatureProfiles, NothingCompiledKeepsTheIncomingTemperature) {
  // A fresh set-up: empty table, an all-zero expression record.
  ASSERT_GT(range(), 0);
  EXPECT_EQ(at(10.0, 1000.0), 1000.0);
  double values[2] = {5.0, 5.0};
  tevalv(root, 0.0, 1.0, 2, values, w);
  EXPECT_EQ(values[0], 5.0);
  // initemp with a text that cannot be entered keeps condition word 12.
  cond()[pcond::kTemperature] = 800.0;
  initemp(root, "Q*TIME+Z", w);
  EXPECT_EQ(tkerr.code, 205);
  EXPECT_EQ(double(cond()[pcond::kTemperature]), 800.0);
  tkrerr();
  cond()[pcond::kStartTime] = 10.0;
  initemp(root, "1000-TIME", w);
  EXPECT_EQ(double(cond()[pcond::kTemperature]), 990.0);
}

TEST_F(TemperatureProfiles, RangesThatDoNotJoinAreReported) {
  std::string first = fixed_width("1000-TIME", 256);
  addtpr(root, first, 0.0, 100.0, 1, 0, w);
  const i64 one = range();
  std::string second = fixed_width("900", 256);
  addtpr(root, second, 100.0, 200.0, 0, one, w);
  EXPECT_EQ(tkerr.code, 0);
  EXPECT_EQ(at(50.0), 123.0);
  EXPECT_EQ(tkerr.code, 201);
  EXPECT_EQ(trim_blanks(tkerr.message), "MULTIPLE TEMPERATURE RANGES NOT AVAILABLE");
  tkrerr();
  std::string third = fixed_width("850", 256);
  const i64 two = RecordView<TemperatureExpression>(w, one)[pexpr::kNext];
  addtpr(root, third, 200.0, 300.0, 0, two, w);
  EXPECT_EQ(tkerr.code, 206);
  EXPECT_EQ(trim_blanks(tkerr.message), "TIME DISCONTINUOUS");
}

TEST_F(TemperatureProfiles, TableReleaseAndBounds) {
  dttab(root, w);
  EXPECT_EQ(root_view()[proot::kTemperatureTable], 0);
  EXPECT_EQ(tkerr.code, 0);
  dttab(root, w);
  EXPECT_EQ(tkerr.code, 203);
  EXPECT_EQ(trim_blanks(tkerr.message), "NO TEMPERATURE TABLE STORED IN WORKSPACE");
  tkrerr();
  // Storing into a released table takes a new one.
  table({0.0, 10.0}, {300.0, 400.0});
  EXPECT_GT(root_view()[proot::kTemperatureTable], 0);
  EXPECT_EQ(at(5.0), 350.0);
  double temperatures[2] = {}, times[2] = {};
  gttab(root, temperatures, times, 2, w);
  EXPECT_EQ(temperatures[1], 400.0);
  EXPECT_EQ(times[1], 10.0);
  // More points than the table holds are refused; nothing is written.
  std::vector<double> many(1000, 1.0);
  sttab(root, many.data(), many.data(), 1000, w);
  EXPECT_EQ(tkerr.code, 202);
  EXPECT_EQ(at(5.0), 350.0);
  tkrerr();
  stsst(root, many.data(), many.data(), 999, w);
  EXPECT_EQ(tkerr.code, 0);
  const RecordView<StressStrainTable> sst(w, root_view()[proot::kStressStrainTable]);
  EXPECT_EQ(sst[pstress::kCount], 999);
  clearsst(root, w);
  EXPECT_EQ(sst[pstress::kCount], 0);
  EXPECT_EQ(double(sst[pstress::second(999)]), 0.0);
  double fixed = 0.0;
  tevaltt(fixed, 18000.0);
  EXPECT_EQ(fixed, 973.0);
  tevaltt(fixed, 18000.5);
  EXPECT_EQ(fixed, 1173.0);
}

}  // namespace
}  // namespace vn::testing
