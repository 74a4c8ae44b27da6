// The kind of the current calculation from its axes and conditions.
#include "post/post_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn::testing {
namespace {

constexpr i64 kT = 1;
constexpr i64 kP = 2;
constexpr i64 kN = 101;
constexpr i64 kX = 102;

// A ROVA-3 workspace with one equilibrium, its axes (condition codes) and
// its active conditions (codes), laid out by hand.
class CalculationKind : public PostTest {
 protected:
  void make(i64 kind, std::initializer_list<i64> axes, std::initializer_list<i64> conditions) {
    Ws w = rova3();
    const i64 eq = 100, list = 200, table = 300;
    w[r3h::kCurrent] = eq;
    w[eq + eqw::kAxes] = list;
    w[list + axl::kDiagramKind] = kind;
    w[list + axl::kTable] = table;
    w[list + axl::kSlots] = 5;
    // All five slots are cleared, since a test calls make repeatedly and axes of a longer list
    // would otherwise remain. Slot numbers start at 1.
    for (i64 slot = 1; slot <= 5; ++slot) w[table + slot] = 0;
    i64 a = 400, s = 1;
    for (i64 code : axes) {
      w[table + s++] = a;
      w[a + axw::kCondition] = 999;
      w[a + axw::kCode] = code;
      a += 10;
    }
    // The chain begins in the equilibrium record's kConditions word; after that, the first word of
    // each condition record links to the next, here 600, 612, 624 and so on.
    i64 c = 600, previous = eq + eqw::kConditions;
    for (i64 code : conditions) {
      w[previous] = c;
      w[c + cnw::kCode] = code;
      w[c + cnw::kStatus] = 1;
      previous = c;
      c += 12;
    }
  }
};

TEST_F(CalculationKind, IsoplethTieLinesStepsAndMissingAxes) {
  // Two conditions share the code kX. Axes T and X leave one of them without an axis, which gives
  // 1; with two X axes below, both are used and the result is 0.
  make(2, {kT, kX}, {kT, kP, kN, kX, kX});
  EXPECT_EQ(ip3iso(rova3()), 1);
  EXPECT_EQ(qispax.count, 2);
  make(2, {kX, kX}, {kT, kP, kN, kX, kX});
  EXPECT_EQ(ip3iso(rova3()), 0);
  // The negative diagram kind is handed back unchanged, whereas kind 7 with a single axis gives
  // -1.
  make(-101, {kT}, {kT, kP, kN});
  EXPECT_EQ(ip3iso(rova3()), -101);
  EXPECT_EQ(qispax.count, 1);
  make(7, {kT}, {kT, kP, kN});
  EXPECT_EQ(ip3iso(rova3()), -1);
  make(2, {kT, kX, kX}, {kT, kP, kN, kX, kX});
  EXPECT_EQ(ip3iso(rova3()), 0);
  EXPECT_EQ(qispax.count, 3);
  // Without a current equilibrium the count must fall from the 3 of the previous call to 0, not
  // keep its old value.
  rova3()[r3h::kCurrent] = 0;
  EXPECT_EQ(ip3iso(rova3()), 0);
  EXPECT_EQ(qispax.count, 0);
}

}  // namespace
}  // namespace vn::testing
