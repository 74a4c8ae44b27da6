// The outer volume merge before a new phase at the cell boundary, with
// ROVA-3's values from a table: pair 1 (FCC_A1#1) is the subregion's own
// phase, pair 2 (LIQUID#1) the flagged appearance at the cell's lower end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diffusion/homogenization/grid_change_fixture.hpp"
#include "diffusion/homogenization/rova3_value_double.hpp"
#include "diffusion/homogenization/scheme_recorder.hpp"

namespace vn::testing {
namespace {

class OuterMergeTest : public GridChangeFixture {
 protected:
  void TearDown() override {
    rova3_values = {};
    scheme_recorder = {};
    GridChangeFixture::TearDown();
  }
  // The system's element and pair records, the subregions' phase sets
  // (pair 1 in every subregion) and equal volumes of x1 each.
  void cell(const CellTable& table, const std::vector<i64>& numbers, const std::vector<double>& x1) {
    build(table, 2, numbers, 0, 2);
    const RecordView<HomSystemRecord> system(iw, s.system);
    i64* link = &iw[s.system + hsys::kFirstElement.word];
    for (const char* name : {"A", "B"}) {
      const i64 e = take_record(iw, helem::kWords);
      RecordView<HomElementRecord>(iw, e).set_text(helem::kName, name);
      *link = e;
      link = &iw[e + helem::kNext.word];
    }
    link = &iw[s.system + hsys::kFirstPhase.word];
    for (const char* name : {"FCC_A1#1", "LIQUID#1"}) {
      const i64 p = take_record(iw, hphase::kWords);
      RecordView<HomPhaseRecord>(iw, p).set_text(hphase::kPairName, name);
      *link = p;
      link = &iw[p + hphase::kNext.word];
    }
    ASSERT_TRUE(take_hom_array(system, hsys::kPhaseIndices, 2));
    ASSERT_TRUE(take_hom_array(system, hsys::kPhaseSets, 2));
    for (i64 j = 0; j < 2; ++j) {
      iw[system[hsys::kPhaseIndices] + j] = j + 1;
      iw[system[hsys::kPhaseSets] + j] = 1;
    }
    for (const i64 r : records<HomSubregionRecord>(cell_grid()[hcellgrid::kFirstSubregion])) {
      ASSERT_TRUE(take_hom_array(SubregionView(iw, r), hsubregion::kPhasesPresent, 2));
      iw[SubregionView(iw, r)[hsubregion::kPhasesPresent]] = 1;
    }
    const std::vector<i64> v = volumes();
    for (std::size_t i = 0; i < v.size(); ++i) set_moles(v[i], {x1[i], 1.0 - x1[i]});
    grid_settings()[hgrid::kWord13] = 1.0e-4;
    grid_settings()[hgrid::kAccuracyFactor] = 0.02;
    coord();
    rova3_words_.assign(20, 0);
    rova3_ = Ws(rova3_words_.data(), 19);
    rova3_values.armed = true;
  }
  // A flagged record of LIQUID#1 on a side of subregion `k` (0-based).
  void flag(std::size_t k, bool lower) {
    const i64 sub = records<HomSubregionRecord>(cell_grid()[hcellgrid::kFirstSubregion])[k];
    const i64 r = take_record(iw, hinact::kWords);
    const RecordView<HomInactivePhaseRecord> in(iw, r);
    in[hinact::kPhase] = 2;
    in[hinact::kSet] = 1;
    in[hinact::kActivate] = 1;
    iw[sub + (lower ? hsubregion::kLowerInactive : hsubregion::kUpperInactive).word] = r;
  }
  i64 run() {
    i64 error = 0;
    mrxgridupdate_24(s.root, hom_cells[0], iw, rova3_, Ws(), Ws(), work.data(), error);
    return error;
  }

  std::vector<i64> rova3_words_;
  Ws rova3_;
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
