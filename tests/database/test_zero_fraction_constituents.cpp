// Suspension of the constituents that no neutral constitution of a charged
// phase contains: the least-squares pieces, the removal from the REZ phase
// and its rejection in the database tables.
#include <gtest/gtest.h>

#include "bridge/bridge.hpp"
#include "selection_fixture.hpp"

namespace vn::testing {
namespace {

TEST(LeastSquares, MinimumNormSolutionsAndTheSolutionTest) {
  // Square: x + y = 3, x - y = 1.
  RealMatrix a{2, 2, {1.0, 1.0, 1.0, -1.0}};
  std::vector<double> x;
  i64 rank = 0;
  i64 info = -1;
  run_dgelsd(a, {3.0, 1.0}, x, rank, info);
  ASSERT_EQ(info, 0);
  EXPECT_EQ(rank, 2);
  ASSERT_EQ(x.size(), 2U);
  EXPECT_NEAR(x[0], 2.0, 1e-12);
  EXPECT_NEAR(x[1], 1.0, 1e-12);
  // Underdetermined: x + y = 1 has the minimum-norm solution (0.5, 0.5).
  RealMatrix row{1, 2, {1.0, 1.0}};
  run_dgelsd(row, {1.0}, x, rank, info);
  ASSERT_EQ(info, 0);
  EXPECT_EQ(rank, 1);
  EXPECT_NEAR(x[0], 0.5, 1e-12);
  EXPECT_NEAR(x[1], 0.5, 1e-12);
  EXPECT_TRUE(is_solution(row, x, {1.0}, 1e-10));
  EXPECT_FALSE(is_solution(row, x, {1.1}, 1e-10));           // residual
  EXPECT_FALSE(is_solution(row, {1.5, -0.5}, {1.0}, 1e-10));  // below zero
  EXPECT_FALSE(is_solution(row, {-1.0, 2.0}, {1.0}, 1e-10));  // above one
  // Growing keeps the old elements in place.
  reallocate_matrix(a, 1, 1);
  EXPECT_EQ(a.rows, 3);
  EXPECT_EQ(a.cols, 3);
  EXPECT_EQ(a(1, 1), 1.0);
  EXPECT_EQ(a(2, 2), -1.0);
  EXPECT_EQ(a(3, 3), 0.0);
  std::vector<double> v{1.0, 2.0};
  reallocate_vector(v, 2);
  EXPECT_EQ(v, (std::vector<double>{1.0, 2.0, 0.0, 0.0}));
}

class Suspension : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    saved_run_ = runacon;
    Ws w = rez();
    for (const char* e : {"FE", "CR", "NI", "O"}) {
      i64 el = 0;
      i64 sp = 0;
      gselnw(e, el, sp, w);
      ASSERT_EQ(code(), 0) << e << message();
    }
    ion("FE+2", "FE", 2.0);
    ion("CR+3", "CR", 3.0);
    ion("NI+2", "NI", 2.0);
    ion("O-2", "O", -2.0);
  }
  void TearDown() override {
    runacon = saved_run_;
    SelectionTest::TearDown();
  }
  void ion(const char* name, const char* element, double charge) {
    Ws w = rez();
    i64 index = 0;
    i64 recs[2] = {};
    ixnamx(fixed_width(element, 2), rezh::kElementTable, index, recs[0], w);
    ixnamx(fixed_width("/-", 2), rezh::kElementTable, index, recs[1], w);
    const double factors[2] = {1.0, -charge};
    i64 sp = 0;
    gsspnw(fixed_width(name, 24), 2, recs, factors, sp, w);
    ASSERT_EQ(code(), 0) << name << message();
  }
  // Enters a phase of type code `type` with the constituents answered.
  void enter(const char* name, const char* type, std::vector<double> sites, const std::string& answers) {
    gsphnw(name, type, static_cast<i64>(sites.size()), sites.data(), rez());
    ASSERT_EQ(code(), 0) << message();
    std::string line = answers + " ; N N";
    i64 pos = 0;
    gsphcl(line, pos, name, 0, rez());
  }
  // Species names of sublattice s of the REZ phase.
  std::string rez_constituents(const char* name, i64 s) {
    Ws w = rez();
    i64 index = 0;
    i64 rec = 0;
    ixnamx(fixed_width(name, 24), rezh::kPhaseTable, index, rec, w);
    const i64 sub = w[rec + phw::kSublattices];
    std::string out;
    for (i64 c = w[sub + 3 * s]; c > 0; c = w[c]) {
      if (!out.empty()) out += " ";
      out += trim_blanks(loadc(24, w.at(w[c + 1])));
    }
    return out + " (" + std::to_string(w[sub + 3 * s - 2]) + ")";
  }
  RunaconBlock saved_run_;
};

TEST_F(Suspension, ConstituentsNoNeutralConstitutionHoldsAreRemovedAndRejected) {
  ASSERT_EQ(open(-1, "SEL"), 1) << message();
  set_is_console();
  fresh();
  // Neutrality needs O-2 on every site of sublattice 2, and then only FE+2
  // fits sublattice 1: CR+3 and VA can never be present.
  enter("SPINEL", "I", {1.0, 1.0}, "FE+2 CR+3 ; O-2 VA");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(rez_constituents("SPINEL", 1), "FE+2 (1)");
  EXPECT_EQ(rez_constituents("SPINEL", 2), "O-2 (1)");
  EXPECT_EQ(constituents("SPINEL", 1), "+FE+2 -CR+3");
  EXPECT_EQ(constituents("SPINEL", 2), "+O-2 -VA");
  const std::string out = fresh();
  EXPECT_TRUE(has(out, "CR+3 IN SPINEL SUBLATTICE   1 REJECTED\n")) << out;
  EXPECT_TRUE(has(out, "VA IN SPINEL SUBLATTICE   2 REJECTED\n")) << out;
}

TEST_F(Suspension, APhaseUnknownToTheDatabaseLosesTheConstituentWithoutAnError) {
  enter("ROCKSALT", "I", {1.0, 1.0}, "FE+2 NI+2 ; O-2 VA");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(rez_constituents("ROCKSALT", 1), "FE+2 NI+2 (2)");
  EXPECT_EQ(rez_constituents("ROCKSALT", 2), "O-2 (1)");
}

TEST_F(Suspension, NeutralPhasesAndTheSwitchOffLeaveEverything) {
  enter("METAL", "I", {1.0, 1.0}, "FE CR ; VA");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(rez_constituents("METAL", 1), "CR FE (2)");
  // Not marked as possibly charged: never looked at.
  enter("PLAIN", "%", {1.0, 1.0}, "FE+2 CR+3 ; O-2 VA");
  EXPECT_EQ(rez_constituents("PLAIN", 2), "O-2 VA (2)");
  tdb_settings::set_suspend_zero_site_fraction_constituents(false);
  enter("SPINEL", "I", {1.0, 1.0}, "FE+2 CR+3 ; O-2 VA");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(rez_constituents("SPINEL", 2), "O-2 VA (2)");
}

TEST_F(Suspension, WhenBothProbesFailNothingIsRemoved) {
  // One FE+2 cannot balance two O-2: no neutral constitution at all.
  enter("WRONG", "I", {1.0, 2.0}, "FE+2 VA ; O-2");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(rez_constituents("WRONG", 1), "FE+2 VA (2)");
  EXPECT_EQ(rez_constituents("WRONG", 2), "O-2 (1)");
}

}  // namespace
}  // namespace vn::testing
