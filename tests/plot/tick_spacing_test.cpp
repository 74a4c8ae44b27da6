// Tick spacing of linear and logarithmic axes, prefix scaling and the texts
// of axis labels.
#include <cmath>

#include "plot_fixture.hpp"

namespace vn::testing {
namespace {

struct LinearCase {
  double xmin, xmax;
  i64 n;
  bool fit, fixed;
  double low, high, first, last, step;
  i64 iexp;
};

void expect_scale(const LinearCase& c, bool small) {
  i64 n = c.n, iexp = 99;
  double low = 0, high = 0, first = 0, last = 0, step = 0;
  if (small)
    axis(c.xmin, c.xmax, n, c.fit, c.fixed, low, high, first, last, step, iexp);
  else
    raxis(c.xmin, c.xmax, n, c.fit, c.fixed, low, high, first, last, step, iexp);
  const std::string where = std::to_string(c.xmin) + ".." + std::to_string(c.xmax);
  EXPECT_NEAR(low, c.low, 1e-12) << where;
  EXPECT_NEAR(high, c.high, 1e-12) << where;
  EXPECT_EQ(first, c.first) << where;
  EXPECT_EQ(last, c.last) << where;
  EXPECT_EQ(step, c.step) << where;
  EXPECT_EQ(iexp, c.iexp) << where;
}

TEST(TickSpacing, LinearAxisTable) {
  const LinearCase cases[] = {
      {0, 100, 10, false, false, 0, 100, 0, 10, 1, 1},
      {0, 1, 10, false, false, 0, 1, 0, 10, 1, -1},
      {273, 1773, 7, false, false, 0, 2000, 0, 20, 5, 2},
      {100, 0, 10, false, false, 100, 0, 10, 0, -1, 1},
      {0, 0, 10, false, false, -0.005, 0.005, -5, 5, 1, -3},
      {0, 5, 4, false, false, 0, 5, 0, 50, 25, -1},
      {0.3, 9.7, 10, true, false, 0.3, 9.7, 1, 9, 1, 0},
      {0.3, 9.7, 10, false, false, 0, 10, 0, 10, 1, 0},
      {0.3, 9.7, 10, true, true, 0.3, 9.7, 1, 9, 1, 0},
      {-2.5, 17.5, 10, false, false, -4, 18, -4, 18, 2, 0},
  };
  for (const auto& c : cases) expect_scale(c, false);
  // The variant of the small axes knows no factor 2.5.
  expect_scale({0, 5, 4, false, false, 0, 6, 0, 6, 2, 0}, true);
}

// Over many ranges and counts the scale is usable: a step that is not zero,
// whole label values, a bounded count, labels inside the limits and the
// limits round the range.
TEST(TickSpacing, EveryLinearScaleIsUsable) {
  const double ends[] = {-1234.5, -3, -0.02, 0, 1e-7, 0.3, 1, 7.5, 99, 1e6};
  for (bool small : {false, true})
    for (double a : ends)
      for (double b : ends)
        for (i64 wanted = 0; wanted <= 10; ++wanted) {
          i64 n = wanted, iexp = 0;
          double low = 0, high = 0, first = 0, last = 0, step = 0;
          if (small)
            axis(a, b, n, false, false, low, high, first, last, step, iexp);
          else
            raxis(a, b, n, false, false, low, high, first, last, step, iexp);
          const std::string where = std::to_string(a) + ".." + std::to_string(b) + " n " + std::to_string(wanted);
          ASSERT_NE(step, 0.0) << where;
          EXPECT_EQ(step, std::trunc(step)) << where;
          EXPECT_EQ(first, std::trunc(first)) << where;
          // The exponent search bounds the units of the range by 10 n; the
          // limits pushed out to ticks may add an interval at each end.
          const double intervals = (last - first) / step;
          EXPECT_GE(intervals, 0) << where;
          EXPECT_LE(intervals, 10.0 * static_cast<double>(std::max<i64>(1, wanted)) + 2) << where;
          const double p = std::pow(10.0, static_cast<double>(iexp));
          const double lo = std::min(low, high), hi = std::max(low, high);
          // A tick within a thousandth of a step inside the range is a limit.
          const double slack = 1e-9 * std::max(1.0, hi - lo) + 0.001 * std::fabs(step) * p;
          EXPECT_GE(std::min(first, last) * p, lo - slack) << where;
          EXPECT_LE(std::max(first, last) * p, hi + slack) << where;
          EXPECT_LE(lo, std::min(a, b) + slack) << where;
          EXPECT_GE(hi, std::max(a, b) - slack) << where;
        }
}

TEST(TickSpacing, LogarithmicAxisTable) {
  struct Case {
    double xmin, xmax;
    i64 n;
    double low, high, step;
  };
  const Case cases[] = {
      {1e-5, 1, 10, -5, 0, 1}, {0.003, 250, 10, -3, 3, 1}, {5, 5, 10, 0, 1, 1}, {250, 0.003, 10, -3, 3, 1},
      {1e-30, 1e30, 10, -30, 30, 10}, {0, 1, 10, -40, 0, 4},
  };
  for (const auto& c : cases) {
    double low = 0, high = 0, step = 0;
    laxis(c.xmin, c.xmax, c.n, low, high, step);
    EXPECT_EQ(low, c.low) << c.xmin;
    EXPECT_EQ(high, c.high) << c.xmin;
    EXPECT_EQ(step, c.step) << c.xmin;
  }
  // Past 80 decades a step the search goes on until one step covers the
  // range, so it always ends.
  double low = 0, high = 0, step = 0;
  laxis(1e-38, 1e300, 1, low, high, step);
  EXPECT_GE(step, 300);
  EXPECT_LE(low, -37);
  EXPECT_GE(high, 300);
  EXPECT_LE((high - low) / step, 2);
}

TEST(TickSpacing, PrefixScaling) {
  struct Case {
    double first, last, step;
    i64 iexp;
    double pfx;
    double first_out, last_out, step_out;
    i64 iexp_out, ndec, iunit;
  };
  const Case cases[] = {
      {0, 15, 5, 2, -999, 0, 15, 5, 3, -1, 2},   // engineering exponent 3
      {0, 10, 1, 3, 0, 0, 10000, 1000, 0, 0, 0},  // below the exponent: rescaled
      {0, 10, 1, -1, 0, 0, 10, 1, 0, -1, -1},     // above: the text scales
      {0, 50, 25, -4, -999, 0, 50, 25, -3, -1, -4},
      {-20, 0, 5, 2, -999, -20, 0, 5, 2, 0, 2},  // no logarithm of 0: exponent kept
  };
  for (const auto& c : cases) {
    double first = c.first, last = c.last, step = c.step;
    i64 iexp = c.iexp, ndec = 99, iunit = 99;
    prefix(first, last, step, iexp, ndec, iunit, c.pfx);
    EXPECT_EQ(first, c.first_out) << c.pfx << " " << c.iexp;
    EXPECT_EQ(last, c.last_out) << c.pfx << " " << c.iexp;
    EXPECT_EQ(step, c.step_out) << c.pfx << " " << c.iexp;
    EXPECT_EQ(iexp, c.iexp_out) << c.pfx << " " << c.iexp;
    EXPECT_EQ(ndec, c.ndec) << c.pfx << " " << c.iexp;
    EXPECT_EQ(iunit, c.iunit) << c.pfx << " " << c.iexp;
  }
}

TEST(TickSpacing, LinearLabelTexts) {
  struct Case {
    i64 value, ndec;
    bool prefix;
    const char* text;
    bool expflg;
  };
  const Case cases[] = {
      {5, 2, false, "500", false},   {5, -1, false, "0.5", false},  {25, -1, false, "2.5", false},
      {50, -1, false, "5.0", false}, {5, -2, false, "0.05", false}, {125, -2, false, "1.25", false},
      {5, 3, false, "5", true},      {5, -3, false, "5", true},     {0, -1, false, "0", false},
      {-25, -1, false, "-2.5", false}, {100, -3, true, "0.100", true}, {0, -3, true, "0.000", true},
      {15, 1, true, "150", true},
  };
  for (const auto& c : cases) {
    std::string text;
    bool expflg = !c.expflg;
    linlab(c.value, c.ndec, text, expflg, c.prefix);
    EXPECT_EQ(text, c.text) << c.value << " " << c.ndec;
    EXPECT_EQ(expflg, c.expflg) << c.value << " " << c.ndec;
  }
}

TEST(TickSpacing, DecadeLabelTexts) {
  postps.text_mode = 0;
  std::string text;
  const std::pair<i64, const char*> plain[] = {{-3, ".001"}, {-2, ".01"}, {0, "1"}, {4, "10000"},
                                               {5, "10^u8^s8,5^u0^s0"}, {-12, "10^u8^s8,-12^u0^s0"}};
  for (const auto& [decade, expected] : plain) {
    loglab(decade, text);
    EXPECT_EQ(text, expected);
  }
  postps.text_mode = 1;
  loglab(0, text);
  EXPECT_EQ(text, "10^up0#");
  loglab(-3, text);
  EXPECT_EQ(text, "10^up-3#");
  loglab(-123, text, 8);  // the "#" stays in the field's last place but one
  EXPECT_EQ(text, "10^up-#");
  postps.text_mode = 0;
}

TEST(TickSpacing, NumberReadingAndDivision) {
  i64 v = 7;
  strnum(v, "  -42");
  EXPECT_EQ(v, -42);
  strnum(v, std::string("123\0", 4));
  EXPECT_EQ(v, 123);
  strnum(v, "*********");
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(ldivds(6, 3));
  EXPECT_TRUE(ldivds(-10, 2.5));
  EXPECT_FALSE(ldivds(5, 2));
  EXPECT_FALSE(ldivds(5, 0));
}

}  // namespace
}  // namespace vn::testing
