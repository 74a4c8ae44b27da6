// Grids of charged phases built from neutral end members: small charges,
// pair mixtures, duplicate removal and the passes over growing targets;
// and the widening of columns around suspended constituents.
#include <gtest/gtest.h>

#include <vector>

#include "common/unit_capture.hpp"
#include "grid_fixture.hpp"

namespace vn::testing {
namespace {

grid::realmatrix_t matrix(const std::vector<std::vector<double>>& columns) {
  grid::realmatrix_t m;
  m.resize(static_cast<i64>(columns.empty() ? 0 : columns[0].size()),
           static_cast<i64>(columns.size()));
  for (std::size_t c = 0; c < columns.size(); ++c) {
    for (std::size_t r = 0; r < columns[c].size(); ++r) {
      m(static_cast<i64>(r) + 1, static_cast<i64>(c) + 1) = columns[c][r];
    }
  }
  return m;
}

std::vector<std::vector<double>> columns(const grid::realmatrix_t& m) {
  std::vector<std::vector<double>> out;
  for (i64 c = 1; c <= m.cols; ++c) out.emplace_back(m.column(c), m.column(c) + m.rows);
  return out;
}

class ChargedGrids : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = roptim1; }
  void TearDown() override { roptim1 = saved_; }
  Roptim1Block saved_;
};

TEST_F(ChargedGrids, MixingProportion) {
  double t = -1.0;
  grid::findzero(t, 2.0, -2.0);
  EXPECT_DOUBLE_EQ(t, 0.5);
  grid::findzero(t, 1.0, -3.0);
  EXPECT_DOUBLE_EQ(t, 0.25);  // 0.75 * 1 + 0.25 * (-3) = 0
  grid::findzero(t, 1.0, 1.0 - 5e-7);
  EXPECT_EQ(t, 0.0);
}

TEST_F(ChargedGrids, SmallChargesAreCancelledAndTinyOnesLeft) {
  // Four end members in two places: charges 5E-9, 1E-17, -2 and 1.
  grid::realmatrix_t em = matrix({{1.0, 0.0}, {0.0, 1.0}, {0.3, 0.7}, {0.6, 0.4}});
  std::vector<double> q = {5e-9, 1e-17, -2.0, 1.0};
  grid::removesmallcharge(em, q);
  const double t = 5e-9 / (5e-9 + 2.0);
  EXPECT_NEAR(q[0], 0.0, 1e-22);
  EXPECT_DOUBLE_EQ(em(1, 1), (1.0 - t) * 1.0 + t * 0.3);
  EXPECT_DOUBLE_EQ(em(2, 1), t * 0.7);
  EXPECT_EQ(q[1], 1e-17);
  EXPECT_EQ(columns(em)[1], (std::vector<double>{0.0, 1.0}));
  std::vector<i64> pos;
  std::vector<i64> neu;
  std::vector<i64> neg;
  grid::sortbycharge(pos, neu, neg, q);
  EXPECT_EQ(pos, (std::vector<i64>{4}));
  EXPECT_EQ(neu, (std::vector<i64>{1, 2}));
  EXPECT_EQ(neg, (std::vector<i64>{3}));
}

TEST_F(ChargedGrids, NeutralsFirstThenPairMixtures) {
  // End members: +1, neutral, -1, +3.
  const grid::realmatrix_t em =
      matrix({{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, {0.5, 0.5, 0.0}});
  const std::vector<double> q = {1.0, 0.0, -1.0, 3.0};
  grid::realmatrix_t neutral;
  grid::createneutralem(neutral, em, q, {1, 4}, {2}, {3});
  ASSERT_EQ(neutral.cols, 3);
  EXPECT_EQ(columns(neutral)[0], (std::vector<double>{0.0, 1.0, 0.0}));
  EXPECT_EQ(columns(neutral)[1], (std::vector<double>{0.5, 0.0, 0.5}));
  // 1/4 of +3 and 3/4 of -1.
  EXPECT_DOUBLE_EQ(neutral(1, 3), 0.125);
  EXPECT_DOUBLE_EQ(neutral(2, 3), 0.125);
  EXPECT_DOUBLE_EQ(neutral(3, 3), 0.75);

  // Two positive end members within 1E-6 of each other give pair mixtures
  // that coincide: one survives.
  const grid::realmatrix_t close = matrix({{1.0, 0.0}, {1.0 - 1e-8, 1e-8}, {0.0, 1.0}});
  grid::realmatrix_t mixes;
  grid::createneutralem(mixes, close, {1.0, 1.0, -1.0}, {1, 2}, {}, {3});
  ASSERT_EQ(mixes.cols, 2);
  grid::removeredundantem(mixes);
  EXPECT_EQ(mixes.cols, 1);
}

TEST_F(ChargedGrids, DuplicatesAreComparedWithTheirSortedPredecessor) {
  grid::realmatrix_t m = matrix({{0.5, 0.5}, {0.2, 0.8}, {0.9, 0.1}});
  grid::removeredundantsitefractions(m);
  EXPECT_EQ(columns(m), (std::vector<std::vector<double>>{{0.5, 0.5}, {0.2, 0.8}, {0.9, 0.1}}));

  m = matrix({{0.5, 0.5}, {0.2, 0.8}, {0.9, 0.1}, {0.2 + 5e-7, 0.8}});
  grid::removeredundantsitefractions(m);
  EXPECT_EQ(columns(m), (std::vector<std::vector<double>>{{0.2, 0.8}, {0.5, 0.5}, {0.9, 0.1}}));

  // A chain of columns 0.8E-6 apart: each is a duplicate of the one before.
  m = matrix({{0.3 + 1.6e-6}, {0.3}, {0.3 + 0.8e-6}, {0.7}});
  grid::removeredundantsitefractions(m);
  EXPECT_EQ(columns(m), (std::vector<std::vector<double>>{{0.3}, {0.7}}));
}

TEST_F(ChargedGrids, PointsFromNeutralEndMembers) {
  grid::phasegrid_t pg;
  roptim1.grid_points = 2000;
  // One neutral end member: one point after the first pass.
  grid::creategridfromendmembers(matrix({{0.25, 0.75}}), pg);
  EXPECT_EQ(pg.noPoints, 1);
  EXPECT_EQ(pg.sitefractions->ndiv, 1);
  // None: no point.
  grid::creategridfromendmembers(grid::realmatrix_t{}, pg);
  EXPECT_EQ(pg.noPoints, 0);

  // Ten distinct neutral end members: 4 divisions give 715 points, more
  // than a quarter of the setting.
  std::vector<std::vector<double>> unit(10, std::vector<double>(10, 0.0));
  for (std::size_t k = 0; k < 10; ++k) unit[k][k] = 1.0;
  grid::phasegrid_t ten;
  grid::creategridfromendmembers(matrix(unit), ten);
  EXPECT_EQ(ten.sitefractions->ndiv, 4);
  ASSERT_EQ(ten.noPoints, 715);
  // Without duplicates the points keep the simplex order.
  EXPECT_DOUBLE_EQ(ten.sitefractions->y(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(ten.sitefractions->y(1, 2), 0.75);
  EXPECT_DOUBLE_EQ(ten.sitefractions->y(2, 2), 0.25);

  // Two end members that coincide: a grid of three distinct points needs
  // more passes, and the points come in lexicographic order.
  roptim1.grid_points = 12;
  grid::phasegrid_t dup;
  grid::creategridfromendmembers(matrix({{1.0, 0.0}, {0.0, 1.0}, {0.0, 1.0}}), dup);
  EXPECT_GT(dup.noPoints, 12 / 4);
  for (i64 p = 2; p <= dup.noPoints; ++p) {
    EXPECT_LT(dup.sitefractions->y(1, p - 1), dup.sitefractions->y(1, p));
  }
}

TEST_F(ChargedGrids, ColumnsWidenedAroundSuspendedConstituents) {
  std::vector<double> col = {1.0, 2.0, 3.0, 0.0, 0.0};
  grid::insertzeroes(col.data(), 5, {2, 4});
  EXPECT_EQ(col, (std::vector<double>{1.0, 0.0, 2.0, 0.0, 3.0}));
  col = {1.0, 2.0, 3.0, 0.0};
  grid::insertzeroes(col.data(), 4, {4});
  EXPECT_EQ(col, (std::vector<double>{1.0, 2.0, 3.0, 0.0}));

  // A list that does not fit leaves the column as it is.
  UnitCapture out(kStdoutUnit);
  col = {1.0, 2.0, 3.0};
  grid::insertzeroes(col.data(), 3, {0});
  grid::insertzeroes(col.data(), 3, {3, 2});
  EXPECT_EQ(col, (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_NE(out.text().find("Internal error in Grid"), std::string::npos);

  // End members of (2)(3) with the second constituent of sublattice 2
  // suspended (place 4 of 5).
  grid::realmatrix_t em;
  const i64 ncl[2] = {2, 2};
  grid::endmembers({4}, em, 2, ncl);
  ASSERT_EQ(em.cols, 4);
  ASSERT_EQ(em.rows, 5);
  const double e = 1e-12;
  EXPECT_EQ(columns(em)[0], (std::vector<double>{1.0 - e, e, 1.0 - e, 0.0, e}));
  EXPECT_EQ(columns(em)[1], (std::vector<double>{e, 1.0 - e, 1.0 - e, 0.0, e}));
  EXPECT_EQ(columns(em)[3], (std::vector<double>{e, 1.0 - e, e, 0.0, 1.0 - e}));
}

// (CA+2,NA+1)(O-2,VA): CA:O is neutral, NA:O has -1, CA:VA +2 and NA:VA
// +1; the pairs give two more neutral end members, and every point is a
// neutral mixture of the three. The three lie on one line (the neutral
// constitutions of this phase): with d divisions the mixtures fall on 3d
// distinct places of it, so the passes go on (targets 2000, 4000, 8000,
// 16000 give d = 61, 88, 125, 177) until 3d exceeds 2000 / 4.
class ChargedPhase : public GridTest {};

TEST_F(ChargedPhase, EveryPointIsANeutralMixture) {
  for (const char* e : {"O", "CA", "NA"}) element(e);
  gsxsts(0, 1, 0, w);
  species("CA+2", {"CA", "/-"}, {1.0, -2.0});
  species("NA+1", {"NA", "/-"}, {1.0, -1.0});
  species("O-2", {"O", "/-"}, {1.0, 2.0});
  const i64 rec = phase_rec("ROCK", {1.0, 1.0}, "CA+2 NA+1 ; O-2 VA");
  i64 set = 1;
  const double start[4] = {1.0, 0.0, 1.0, 0.0};
  gspyf(w[rec + phw::kIndex], set, start, w);
  read_system();
  ASSERT_TRUE(phase_need_charge_constraint(record("ROCK"), z, w));
  EXPECT_EQ(build(), 531);
  const grid::phasegrid_t& pg = grid_of("ROCK");
  EXPECT_EQ(pg.sitefractions->ndiv, 177);
  const std::vector<std::string> s1 = names(rec, 1);
  const std::vector<std::string> s2 = names(rec, 2);
  const std::size_t ca = s1[0] == "CA+2" ? 0 : 1;
  const std::size_t o = 2 + (s2[0] == "O-2" ? 0 : 1);
  for (i64 p = 1; p <= pg.noPoints; ++p) {
    const std::vector<double> y = point(pg, p);
    const double charge = 2.0 * y[ca] + 1.0 * y[1 - ca] - 2.0 * y[o];
    EXPECT_NEAR(charge, 0.0, 1e-12) << p;
    EXPECT_NEAR(y[0] + y[1], 1.0, 1e-12);
    EXPECT_NEAR(y[2] + y[3], 1.0, 1e-12);
    EXPECT_FALSE(pg.invalid(p)) << p;
  }
  // The grid is judged by the settings and the data stamp only.
  EXPECT_EQ(build(), 0);
  roptim1.grid_option = 1;
  EXPECT_EQ(build(), 531);
}

}  // namespace
}  // namespace vn::testing
