// Values of a diagram axis: unit conversions, u-fractions, the column
// list walk, the nearest-curve search, the cleaning of description texts
// and the bounds of the point array.
#include <cmath>

#include "post/post_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

using AxisValues = PostTest;

TEST(AxisUnits, CelsiusFahrenheitPercentAndUFraction) {
  // The offset comes before the scale: 300 K less 273.15 is 26.85 degrees Celsius, and 26.85 * 1.8
  // + 32 gives 80.33 degrees Fahrenheit.
  EXPECT_NEAR(axis_unit_value(avk::kCelsius, 300.0), 26.85, 1e-12);
  EXPECT_NEAR(axis_unit_value(avk::kFahrenheit, 300.0), 80.33, 1e-12);
  EXPECT_NEAR(axis_unit_value(avk::kPercent, 0.25), 25.0, 1e-12);
  EXPECT_EQ(axis_unit_value(avk::kStateVariable, 0.25), 0.25);
  // A zero denominator gives the fixed value 5e35 instead of a division, so the result can be
  // compared exactly; 0.3 / 0.6 is an ordinary quotient and needs a tolerance.
  EXPECT_EQ(u_fraction(0.3, 0.0), 5e35);
  EXPECT_NEAR(u_fraction(0.3, 0.6), 0.5, 1e-15);
}

TEST(DescriptionTexts, MarksBecomeBlanksAndTheLengthStays) {
  std::string text = "LIQUID@FCC_A1$";
  // Each mark is replaced by one blank, the trailing one too, so the 14 characters stay 14 and
  // positions in the text remain valid.
  lremcc(text, static_cast<i64>(text.size()));
  EXPECT_EQ(text, "LIQUID FCC_A1 ");
}

TEST_F(AxisValues, ColumnListsStepThroughTheirColumns) {
  lay_out();
  const i64 a = post()[psth::kXAxis];
  // Writes the list and a closing 0 into the axis record, then lets lpnwcl advance position and
  // column, both passed by reference, until the column is 0. The limit `most` ends the walk over a
  // list that has no practical end.
  const auto walk = [&](std::initializer_list<i64> list, int most) {
    i64 k = 0;
    for (i64 e : list) post()[a + paw::kColumns + k++] = e;
    post()[a + paw::kColumns + k] = 0;
    std::vector<i64> columns;
    i64 position = 0;
    // The walk starts at the magnitude of the first entry, because a minus sign marks the start of
    // a range and is not part of the column number.
    i64 column = std::abs(*list.begin());
    while (column != 0 && static_cast<int>(columns.size()) < most) {
      columns.push_back(column);
      lpnwcl(a, paw::kColumns, position, column, post());
    }
    return columns;
  };
  EXPECT_EQ(walk({1, 0}, 10), (std::vector<i64>{1}));
  EXPECT_EQ(walk({2, 5, 0}, 10), (std::vector<i64>{2, 5}));
  // A range up to 2147483647 is open-ended, so the walk stops at the limit of four columns and not
  // at a 0.
  EXPECT_EQ(walk({-1, 2147483647}, 4), (std::vector<i64>{1, 2, 3, 4}));
  // The pair -2, 3 is the range 2 to 3; the 7 after it is a single column again.
  EXPECT_EQ(walk({-2, 3, 7, 0}, 10), (std::vector<i64>{2, 3, 7}));
}

TEST(NearestCurve, DistancesInTheFourDirections) {
  const double xs[3] = {0.0, 10.0, 10.0};
  const double ys[3] = {0.0, 10.0, 20.0};
  // The distances start far above any real one, so that the first hit in a direction replaces
  // them.
  double d[4] = {1e36, 1e36, 1e36, 1e36};
  i64 flags[4] = {};
  pfindp(5.0, 2.0, 3, xs, 1, 1, ys, 1, 1, d, flags);
  EXPECT_NEAR(d[0], 3.0, 1e-12);  // the curve at x = 5 lies at y = 5
  EXPECT_NEAR(d[3], 3.0, 1e-12);  // and at y = 2 it lies at x = 2
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[2], 0);
  double far[4] = {1e36, 1e36, 1e36, 1e36};
  // The point lies right of the curve. At y = 15 the upright piece from (10, 10) to (10, 20) is
  // met at x = 10, hence 50 - 10 = 40; no piece reaches x = 50.
  pfindp(50.0, 15.0, 3, xs, 1, 1, ys, 1, 1, far, flags);
  // The flags array still held 1 here from the first call, so pfindp has to clear old flags
  // itself.
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[2], 0);
  EXPECT_EQ(flags[3], 1);
  EXPECT_NEAR(far[3], 40.0, 1e-12);
}

TEST_F(AxisValues, AFullPointArrayTakesNothing) {
  lay_out();
  const i64 a = post()[psth::kXAxis];
  post()[a + paw::kValueKind] = avk::kSymbol;
  // A symbol record with its value, read without evaluation (Scheil mode).
  Ws w = rova3();
  setb(12, w.at(r3h::kOptions));
  const i64 symbol = 500;
  storr(symbol + syw::kValue, w, 7.5);
  double points[2] = {-1.0, -1.0};
  // The index `next` counts from 1: with 2 the value goes to points[1], and next becomes 3, one
  // past the two-element array.
  i64 next = 2, columns = 0;
  lp3rtv(a, next, columns, symbol, 8, 2, 0, points, post(), w, rez(), 1, 1);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(points[1], 7.5);
  EXPECT_EQ(next, 3);
  {
    UnitCapture err(error_unit());
    lp3rtv(a, next, columns, symbol, 8, 2, 0, points, post(), w, rez(), 2, 1);
  }
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(trim_blanks(fel2.message), "TOO MANY DATAPOINTS");
  // The refused point must not advance the index, or it would no longer tell how many values are
  // stored.
  EXPECT_EQ(next, 3);
}

TEST_F(AxisValues, UFractionListIsTakenAgainForMoreComponents) {
  lay_out();
  const i64 first = take_ufraction_list(post(), 2);
  ASSERT_GT(first, 0);
  // The word at u holds the number of entries. The address is read once and still serves after the
  // list has grown, so the count word stays where it is.
  const i64 u = post()[psth::kUFraction];
  EXPECT_EQ(post()[u], 2);
  // A request that the present list can hold returns the same list, without taking new space.
  EXPECT_EQ(take_ufraction_list(post(), 2), first);
  const i64 bigger = take_ufraction_list(post(), 5);
  EXPECT_EQ(post()[u], 5);
  for (i64 k = 0; k < 5; ++k) EXPECT_EQ(post()[bigger + k], -1);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

TEST_F(AxisValues, EmptyDenominatorSwitchesTheAxisOff) {
  lay_out();
  const i64 a = post()[psth::kXAxis];
  // The axis is set in use first, so that the 0 at the end shows that the failed read cleared it.
  post()[a + paw::kInUse] = 1;
  AnswersFromLineOnly line_only;
  std::string line(80, ' ');
  i64 pos = 0;
  EXPECT_FALSE(read_ufraction_denominator(line, pos, post(), a, rova3(), rez()));
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(trim_blanks(fel2.message), "NO COMPOMENTS");
  EXPECT_EQ(post()[a + paw::kInUse], 0);
}

}  // namespace
}  // namespace vn::testing
