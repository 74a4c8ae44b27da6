// The outer volume merge before a new phase at the cell boundary, with
// ROVA-3's values from a table: pair 1 (FCC_A1#1) is the subregion's own
// phase, pair 2 (LIQUID#1) the flagged appearance at the cell's lower end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diffusion/homogenization/appearance_fixture.hpp"

namespace vn::testing {
namespace {

class OuterMergeTest : public AppearanceFixture {
 protected:
  i64 run() {
    i64 error = 0;
    mrxgridupdate_24(s.root, hom_cells[0], iw, rova3_, Ws(), Ws(), work.data(), error);
    return error;
  }
};

const CellTable kOneRegion = {{{0.0, 1.0, 2.0, 3.0}}};

TEST_F(OuterMergeTest, OuterVolumeJoinsItsNeighbourWhenTheNewPhaseWouldBeThin) {
  struct Case {
    const char* what;
    double npm_new, npm_own, inner_x1;
    std::size_t volumes;
    i64 equilibria;
  };
  // Cell length 4: the limit is 10 x 1e-4 x 4 = 0.004 of width; the new
  // phase's amount is NPM x 1 mole in the planar cell.
  const Case cases[] = {
      {"thin and equal", 0.001, 0.999, 0.5, 3, 2},
      {"too wide", 0.01, 0.99, 0.5, 4, 1},
      {"own phase gone", 0.001, 0.0, 0.5, 4, 2},
      {"other composition", 0.001, 0.999, 0.6, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    cell(kOneRegion, {1, 1, 1, 1}, {0.5, c.inner_x1, 0.5, 0.5});
    flag(0, true);
    rova3_values.values = {{"NPM(LIQUID#1)", c.npm_new}, {"NPM(FCC_A1#1)", c.npm_own}};
    const std::vector<double> before = totals();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(volumes().size(), c.volumes);
    EXPECT_EQ(scheme_recorder.equilibria, c.equilibria);
    expect_conserved(before);
    // The positions follow the contents: one mole per unit of length.
    const std::vector<double> x = points();
    EXPECT_DOUBLE_EQ(x.back(), 4.0);
  }
}

TEST_F(OuterMergeTest, ShortOrInnerSubregionsAreLeftAlone) {
  struct Case {
    const char* what;
    CellTable table;
    std::vector<i64> numbers;
    std::size_t subregion;
    bool lower, both_ends;
  };
  const Case cases[] = {
      {"both ends of three volumes", {{{0.0, 1.0, 2.0}}}, {1, 1, 1}, 0, true, true},
      {"a side facing another subregion", {{{0.0, 1.0, 2.0}, {2.0, 3.0, 4.0}}}, {1, 1, -1, 2, 2}, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    cell(c.table, c.numbers, std::vector<double>(c.numbers.size(), 0.5));
    flag(c.subregion, c.lower);
    if (c.both_ends) flag(c.subregion, false);
    rova3_values.values = {{"NPM(LIQUID#1)", 0.001}, {"NPM(FCC_A1#1)", 0.999}};
    const std::size_t n = volumes().size();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(volumes().size(), n);
    EXPECT_EQ(scheme_recorder.equilibria, 0);
  }
}

}  // namespace
}  // namespace vn::testing
