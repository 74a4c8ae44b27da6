// The lowest-hyperplane search over the older grid against planes worked
// out by hand, and the test of a calculated equilibrium against the grid.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/global/older_grid_fixture.hpp"

namespace vn::testing {
namespace {

class OlderSearch : public OlderGridTest {
 protected:
  void lens(i64 ticks) {
    load(lens_tdb(), "A B");
    start("LIQUID", 0, 0.0, {0.7, 0.3});
    start("SOLID", 1, 1.0, {0.6, 0.4});
    ASSERT_EQ(build(ticks), 0) << message();
  }
  // The point of a phase with that serial number.
  i64 point(const std::string& phase, i64 s) {
    for (const i64 p : points_of(phase)) {
      if (serial(p) == s) return p;
    }
    ADD_FAILURE() << phase << " " << s;
    return 1;
  }
  void energy(const std::string& phase, i64 s, double g) {
    gval_[static_cast<std::size_t>(point(phase, s) - 1)] = g;
  }
  i64 search(std::vector<double> xstart) {
    piarr_.assign(xstart.size(), -7);
    xs_.assign(xstart.size(), -7.0);
    chpot_.assign(xstart.size(), -7.0);
    roptim(1, ng_, ne_, gval_.data(), xmf_.data(), xstart.data(), ident_.data(), piarr_.data(),
           xs_.data(), mnrgpt_, stic_, chpot_.data(), z, w);
    return code();
  }
  double height(i64 p) const {
    double s = 0.0;
    for (i64 k = 0; k < ne_; ++k) s += x(p, k) * chpot_[static_cast<std::size_t>(k)];
    return gval_[static_cast<std::size_t>(p - 1)] - s;
  }
  // No point lies below the plane, and the vertices' amounts give xstart.
  void expect_lowest_plane(const std::vector<double>& xstart) {
    for (i64 p = 1; p <= ng_; ++p) EXPECT_GE(height(p), -1e-9) << p;
    for (i64 k = 0; k < ne_; ++k) {
      double sum = 0.0;
      for (std::size_t j = 0; j < piarr_.size(); ++j) {
        const i64 p = piarr_[j];
        sum += xs_[j] * (p > 0 ? x(p, k) : (static_cast<i64>(j) == k ? 1.0 : 0.0));
      }
      EXPECT_NEAR(sum, xstart[static_cast<std::size_t>(k)], 1e-9) << k;
    }
  }

  std::vector<i64> piarr_;
  std::vector<double> xs_;
  std::vector<double> chpot_;
};

TEST_F(OlderSearch, HandWorkedLowestPlane) {
  lens(2);
  // Serial 1 is B alone, 2 the middle, 3 A alone.
  energy("SOLID", 1, 0.0);
  energy("SOLID", 2, -2.0);
  energy("SOLID", 3, 0.0);
  energy("LIQUID", 1, -1.0);
  energy("LIQUID", 2, 0.0);
  energy("LIQUID", 3, -0.5);
  const std::vector<double> xstart = {0.3, 0.7};
  ASSERT_EQ(search(xstart), 0) << message();
  // The plane through SOLID (0.5, -2) and LIQUID B (-1): mu_B = -1, mu_A = -3.
  EXPECT_NEAR(chpot_[0], -3.0, 1e-12);
  EXPECT_NEAR(chpot_[1], -1.0, 1e-12);
  std::vector<i64> members = piarr_;
  std::sort(members.begin(), members.end());
  std::vector<i64> expected = {point("SOLID", 2), point("LIQUID", 1)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(members, expected);
  expect_lowest_plane(xstart);
  // Each phase's lowest other point: SOLID B alone (1 above), LIQUID's
  // middle (2 above, against A alone 2.5).
  const std::vector<double> solid = set1("SOLID", 2);
  EXPECT_NEAR(solid[0], 0.0, 1e-12);
  EXPECT_NEAR(solid[1], 1.0, 1e-12);
  const std::vector<double> liquid = set1("LIQUID", 2);
  EXPECT_NEAR(liquid[0], 0.5, 1e-12);
  EXPECT_NEAR(liquid[1], 0.5, 1e-12);
}

TEST_F(OlderSearch, IdealLensAtManyCompositions) {
  lens(0);
  for (const double xb : {0.05, 0.33, 0.4, 0.61, 0.97}) {
    const std::vector<double> xstart = {1.0 - xb, xb};
    ASSERT_EQ(search(xstart), 0) << xb << " " << message();
    expect_lowest_plane(xstart);
  }
}

TEST_F(OlderSearch, APointAtTheOverallCompositionNeverEnters) {
  lens(2);
  for (const char* phase : {"SOLID", "LIQUID"}) {
    for (i64 s = 1; s <= 3; ++s) energy(phase, s, std::string(phase) == "SOLID" ? 0.0 : 1.0);
  }
  energy("SOLID", 2, -10.0);
  ASSERT_EQ(search({0.5, 0.5}), 0) << message();
  EXPECT_EQ(chpot_, (std::vector<double>{0.0, 0.0}));
  for (const i64 p : piarr_) EXPECT_NE(p, point("SOLID", 2));
  // No exchange was made: the amounts are those of the final simplex.
  EXPECT_NEAR(xs_[0], 0.5, 1e-12);
  EXPECT_NEAR(xs_[1], 0.5, 1e-12);
}

TEST_F(OlderSearch, AFlatGridEndsTheSearch) {
  lens(4);
  std::fill(gval_.begin(), gval_.begin() + ng_, 0.0);
  const std::vector<double> xstart = {0.3, 0.7};
  ASSERT_EQ(search(xstart), 0) << message();
  EXPECT_EQ(chpot_, (std::vector<double>{0.0, 0.0}));
  expect_lowest_plane(xstart);
}

TEST_F(OlderSearch, ArgumentChecks) {
  lens(2);
  struct Case {
    i64 ng;
    std::vector<double> xstart;
    i64 code;
    const char* message;
  };
  const Case cases[] = {
      {1, {0.5, 0.5}, 661, "TOO FEW GRIDPOINTS, FEWER THAN NUMBER OF ELEMENTS"},
      {6, {4.0000001, -3.0000001}, 662, "MOLEFRACTION PROBABLY TOO LARGE"},
      {6, {0.5, 0.5 + 2e-8}, 663, "SUM OF MOLEFRACTION NOT 1.0D0"},
      // Beyond the per-point flag table: refused before a point is read.
      {kOlderGridCapacity + 1, {0.5, 0.5}, 664, "TOO MANY GRIDPOINTS"},
  };
  for (const Case& c : cases) {
    UnitCapture out(6);
    ng_ = c.ng;
    EXPECT_EQ(search(c.xstart), c.code);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(routine(), "ROPTIM");
    EXPECT_EQ(piarr_, (std::vector<i64>{-7, -7}));
    EXPECT_EQ(chpot_, (std::vector<double>{-7.0, -7.0}));
    EXPECT_EQ(xs_, (std::vector<double>{-7.0, -7.0}));
    EXPECT_EQ(has(out.text(), "4.0000001"), c.code == 662) << out.text();
    reserr();
  }
  // A fraction of exactly 4 passes.
  UnitCapture out(6);
  ng_ = 6;
  search({4.0, -3.0});
  EXPECT_NE(code(), 662);
  EXPECT_NE(code(), 663);
  EXPECT_EQ(out.text(), "");
}

TEST_F(OlderSearch, AnElementInNoPointKeepsItsVirtualVertex) {
  load(" ELEMENT VA VACUUM 0 0 0 !\n ELEMENT A SOLID 10 0 0 !\n"
       " ELEMENT B SOLID 20 0 0 !\n ELEMENT C SOLID 30 0 0 !\n"
       " PHASE AB % 1 1 !\n CONSTITUENT AB :A,B : !\n ENDOFFILE !\n",
       "A B C");
  ASSERT_EQ(build(2), 0) << message();
  ASSERT_EQ(ne_, 3);
  ASSERT_EQ(ng_, 3);
  gval_[0] = -1.0;  // B
  gval_[1] = -3.0;  // middle
  gval_[2] = -1.0;  // A
  // A little C in the overall composition: a vertex without amount would
  // fail the solver's backward-error bound.
  ASSERT_EQ(search({0.4, 0.599, 0.001}), 0) << message();
  // The candidates cannot be solved: the search starts from the virtual
  // simplex and the C vertex is never replaced.
  EXPECT_EQ(piarr_[2], 0);
  EXPECT_EQ(chpot_[2], 1e8);
  EXPECT_NEAR(chpot_[0], -5.0, 1e-9);
  EXPECT_NEAR(chpot_[1], -1.0, 1e-9);
  EXPECT_EQ(piarr_[0], 2);
  EXPECT_EQ(piarr_[1], 1);
}

// ALPHA (A,B) with L = 20000 J at 800 K and X(B) = 0.5, calculated with
// one composition set: the grid points near the binodal lie below the
// plane of the single phase (an ideal phase would not be tried at all).
inline const char* kAlpha =
    " PHASE ALPHA % 1 1 !\n CONSTITUENT ALPHA :A,B : !\n"
    " PARAMETER G(ALPHA,A;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,B;0) 298.15 0; 6000 N !\n"
    " PARAMETER G(ALPHA,A,B;0) 298.15 +20000; 6000 N !\n";

class OlderTest : public OlderSearch {
 protected:
  void SetUp() override {
    OlderSearch::SetUp();
    load(binary_tdb(kAlpha), "A B");
    start("ALPHA", 1, 1.0, {0.5, 0.5});
    conditions(800, 1e5, 1);
    condition("X(B)", 0.5);
    ASSERT_EQ(compute(), 0) << message();
    // The single phase's plane: G(0.5) = RT ln 0.5 + 20000 / 4 for both.
    const double rt = R * 800.0;
    const double g = rt * std::log(0.5) + 5000.0;
    ASSERT_NEAR(value("MU(A)"), g, 1e-6);
    chpot_ = {g / rt, g / rt};
    ASSERT_EQ(build(0), 0) << message();
    // The grid was built at kT: its energies again at 800 K.
    const double tp[2] = {800.0, 1e5};
    puttp(tp, w);
    for (i64 p = 1; p <= ng_; ++p) {
      const std::vector<double> y = regenerate(p);
      gval_[static_cast<std::size_t>(p - 1)] =
          y[0] * std::log(y[0]) + y[1] * std::log(y[1]) + 20000.0 * y[0] * y[1] / rt;
    }
  }
  i64 test() {
    i64 result = -9;
    roptstz(result, ne_, ng_, xmf_.data(), gval_.data(), chpot_.data(), ident_.data(), mnrgpt_,
            stic_, z, w);
    return result;
  }
  double force() { return loadr(record("ALPHA") + zpw::kDrivingForce, z); }
  // n copies of point p, of them `on` on the plane and the rest far above.
  void copies(i64 p, i64 n, i64 on) {
    const std::vector<float> xp = {xmf_[static_cast<std::size_t>(2 * (p - 1))],
                                   xmf_[static_cast<std::size_t>(2 * (p - 1) + 1)]};
    const double plane = xp[0] * chpot_[0] + xp[1] * chpot_[1];
    const std::array<i64, 2> id = {phase_of(p), serial(p)};
    for (i64 i = 0; i < n; ++i) {
      const auto s = static_cast<std::size_t>(i);
      xmf_[2 * s] = xp[0];
      xmf_[2 * s + 1] = xp[1];
      ident_[2 * s] = id[0];
      ident_[2 * s + 1] = id[1];
      gval_[s] = i < on ? plane : plane + 100.0;
    }
    ng_ = n;
  }
};

TEST_F(OlderTest, AMissingConstitutionIsReported) {
  const double before = force();
  const i64 p = test();
  ASSERT_EQ(code(), 0) << message();
  ASSERT_GT(p, 0);
  // The point lies towards a side of the gap, and the trials left set 1
  // and its driving force as they were.
  EXPECT_GT(std::abs(x(p, 1) - 0.5), 0.3);
  EXPECT_EQ(set1("ALPHA", 2), (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(force(), before);
}

TEST_F(OlderTest, CrowdedPlaneIsLeftToThePlainTest) {
  const i64 side = point("ALPHA", 20);
  copies(side, 1000, 990);
  EXPECT_EQ(test(), -1);
  // One point fewer on the plane: the candidates are tried.
  // The trial of the first finds the missing constitution; the others are
  // its copies and the candidates then run out, all on the plane: the point
  // found is still the answer.
  copies(side, 1000, 989);
  EXPECT_EQ(test(), 1);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(OlderTest, ACandidateNearAPresentSetIsNotTried) {
  // x(A) = 68/128 lies within 0.06 of set 1's 0.5; 74/128 does not, and
  // its trial runs down to a side of the gap.
  const std::vector<double> gval = gval_;
  const std::vector<float> xmf = xmf_;
  const std::vector<i64> ident = ident_;
  const i64 ng = ng_;
  copies(point("ALPHA", 69), 1, 1);
  EXPECT_EQ(test(), 0);
  gval_ = gval;
  xmf_ = xmf;
  ident_ = ident;
  ng_ = ng;
  copies(point("ALPHA", 75), 1, 1);
  EXPECT_EQ(test(), 1);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(OlderTest, AMissingRecordKeepsTheConstitution) {
  // Unlink ALPHA's record from the equilibrium's list.
  const i64 alpha = record("ALPHA");
  const i64 eq = z[r3h::kCurrent];
  i64* link = &z[eq + eqw::kPhases];
  while (*link != alpha) link = &z[*link];
  *link = z[alpha];
  const i64 result = test();
  *link = alpha;
  EXPECT_EQ(code(), 3050);
  EXPECT_EQ(message(), "Phase not found in list");
  EXPECT_EQ(routine(), "ROPTST");
  EXPECT_EQ(result, 0);
  reserr();
  EXPECT_EQ(set1("ALPHA", 2), (std::vector<double>{0.5, 0.5}));
}

TEST_F(OlderTest, ListingOfTheConstitutions) {
  UnitCapture out(output_unit());
  rmjshy(z, w);
  EXPECT_EQ(out.text(), list_directed({"IPH,ICS,FAKD,NY,y_i"}) + "\n" +
                            "  1  1   1  2     0.500     0.500\n");
}

// The gap calculated with both composition sets stands: trials end on the
// sets present.
class OlderGapTest : public Gap {};

TEST_F(OlderGapTest, TheCalculatedGapStands) {
  start("ALPHA", 1, 0.5, {1.0 - x_, x_});
  start("ALPHA", 1, 0.5, {x_, 1.0 - x_}, 2);
  ASSERT_EQ(compute(), 0) << message();
  expect_gap();
  std::vector<double> gval(4000);
  std::vector<float> xmf(8000);
  std::vector<i64> ident(8000);
  i64 eq = iqpreq(z);
  const double tp[2] = {800.0, 1e5};
  i64 ng = 4000;
  i64 ne = 0;
  i64 stic = 0;
  qmjbsv2(1, eq, tp, ng, ne, gval.data(), xmf.data(), ident.data(), nullptr, 2000, stic, z, w);
  ASSERT_EQ(code(), 0) << message();
  const std::vector<double> chpot = {value("MU(A)") / rt_, value("MU(B)") / rt_};
  i64 result = -9;
  roptstz(result, ne, ng, xmf.data(), gval.data(), chpot.data(), ident.data(), 2000, stic, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(result, 0);
}

TEST(OlderPlainTest, DeepestPointBelowThePlane) {
  const std::vector<float> xmf = {1, 0, 0.5f, 0.5f, 0, 1};
  const std::vector<double> chpot = {-1.0, -2.0};
  struct Case {
    std::vector<double> gval;
    i64 result;
  };
  const Case cases[] = {
      {{-1.0, -1.5 - 1e-6, -2.0}, 0},      // no depth beyond 1E-6
      {{-1.0, -1.55, -2.1}, 3},            // 0.1 below at point 3
      {{-1.25, -1.75, -2.0}, 1},           // equal depths: the earlier
  };
  for (const Case& c : cases) {
    i64 result = -9;
    roptst(2, 3, xmf.data(), c.gval.data(), chpot.data(), result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(fel1.code, 0);
  }
  i64 result = -9;
  roptst(2, 0, xmf.data(), cases[1].gval.data(), chpot.data(), result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(fel1.code, 3045);
  EXPECT_EQ(trim_blanks(fel2.name), "ROPTST");
  reserr();
  roptst(0, 3, xmf.data(), cases[1].gval.data(), chpot.data(), result);
  EXPECT_EQ(fel1.code, 3046);
  reserr();
  for (const i64 ng : {0, 3}) {
    const i64 ne = ng == 0 ? 2 : 0;
    roptstz(result, ne, ng, xmf.data(), cases[1].gval.data(), chpot.data(), nullptr, 2000, 0,
            Ws(), Ws());
    EXPECT_EQ(fel1.code, ng == 0 ? 3045 : 3046);
    EXPECT_EQ(trim_blanks(fel2.name), "ROPTST");
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
