// Mole, mass and u-fractions over the element list of a set-up.
#include <gtest/gtest.h>

#include <cmath>

#include "precipitation/core/setup_fixture.hpp"
#include "precipitation/core/system_fixture.hpp"

namespace vn::testing {
namespace {

// Element 2 of 2 flagged zero-volume.
class UFractions : public PrecipitationSetup {
 protected:
  void SetUp() override {
    PrecipitationSetup::SetUp();
    // Two elements, neither flagged yet: each test sets the zero-volume word of element 2 itself
    // when it needs it.
    allocate({1}, 2);
  }
};

TEST_F(UFractions, InterstitialCarbon) {
  PrecipitationElementView(w, element(2))[pelem::kZeroVolume] = 1;
  const double x[2] = {0.98, 0.02};
  double u[2] = {};
  double s = 0.0;
  // s is the sum over the elements that take up volume, here 0.98, and every fraction is divided
  // by it. The u-fractions therefore add up to 1/0.98, not to 1.
  x2u(root, x, u, s, w);
  EXPECT_EQ(s, 1.0 - 0.02);
  EXPECT_EQ(u[0], 0.98 / s);
  EXPECT_EQ(u[1], 0.02 / s);
  EXPECT_NEAR(u[1], 0.020408163, 1e-9);
  double back[2] = {};
  // The output comes first here. No s is needed: dividing each u by their sum, 1.0204, gives the
  // mole fractions back.
  u2x(root, back, u, w);
  EXPECT_NEAR(back[0], 0.98, 1e-15);
  EXPECT_NEAR(back[1], 0.02, 1e-15);
  // Without zero-volume elements u = x.
  PrecipitationElementView(w, element(2))[pelem::kZeroVolume] = 0;
  x2u(root, x, u, s, w);
  EXPECT_EQ(s, 1.0);
  EXPECT_EQ(u[0], 0.98);
  EXPECT_EQ(u[1], 0.02);
}

TEST_F(UFractions, ShortElementChainLeavesTheFractions) {
  ::vn::testing::UnitCapture out(6);
  set_output_unit(6);
  // The head now claims three elements while the chain holds two, so a walk by count runs off the
  // end at the third.
  RecordView<ElementListHead>(w, root_view()[proot::kElementHead])[pelem::kCount] = 3;
  const double x[3] = {0.5, 0.3, 0.2};
  double u[3] = {-1.0, -1.0, -1.0};
  double s = 0.0;
  x2u(root, x, u, s, w);
  // x2u gives up without storing even the fractions of the two elements it could reach.
  EXPECT_EQ(u[0], -1.0);
  EXPECT_EQ(u[2], -1.0);
  EXPECT_TRUE(has(out.text(), " ERROR IN X2U, LPLPOI ZERO")) << out.text();
  i64 list[3] = {};
  i64 count = -1;
  fnumsub(root, list, count, w);
  // fnumsub, in contrast, keeps what it found before the chain ended.
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(has(out.text(), " ERROR IN FNUMZ, LELPOI EQUAL TO ZERO"));
}

// The numbers 7 and 9 differ from the positions 1 and 2, so the checks can tell an element number
// from a place in the list.
TEST_F(UFractions, ElementListsAndPositions) {
  PrecipitationElementView(w, element(1))[pelem::kElement] = 7;
  PrecipitationElementView(w, element(2))[pelem::kElement] = 9;
  i64 list[2] = {-1, -1};
  i64 count = -1;
  fnumz(root, list, count, w);
  EXPECT_EQ(count, 0);
  // With no zero-volume element the list is not written at all, so callers must go by the count.
  EXPECT_EQ(list[0], -1);
  EXPECT_EQ(hasspecl(root, w), kFalse);
  PrecipitationElementView(w, element(2))[pelem::kZeroVolume] = 1;
  fnumz(root, list, count, w);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(list[0], 9);
  fnumsub(root, list, count, w);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(list[0], 7);
  // The argument is the position in the element list, not the element number 9.
  EXPECT_EQ(iszerovl(2, w), kTrue);
  EXPECT_EQ(iszerovl(1, w), kFalse);
  EXPECT_EQ(indexlpi(root, precipitate(1), w), 1);
  // An address that is not in the chain also gives 1, so the result alone does not tell an unknown
  // precipitate from the first.
  EXPECT_EQ(indexlpi(root, 12345, w), 1);
  double a[6] = {1, 2, 3, 4, 5, 6};
  // A length of 0 writes nothing. Length 2 then clears a[0] and a[1] only, and the 2 by 2 form
  // clears the first four values and stops before a[4].
  iniarray(0, a);
  EXPECT_EQ(a[0], 1.0);
  iniarray(2, a);
  EXPECT_EQ(a[1], 0.0);
  EXPECT_EQ(a[2], 3.0);
  iniarr2d(2, 2, a);
  EXPECT_EQ(a[3], 0.0);
  EXPECT_EQ(a[4], 5.0);
}

class MassFractions : public PrecipitationSystem {
 protected:
  void SetUp() override {
    PrecipitationSystem::SetUp();
    if (HasFatalFailure()) return;
    qneweq(2, 1, p3(), w);
    ASSERT_EQ(code(), 0) << message();
    allocate({1});
    // A becomes the dependent element, the one for which w2x sends no mass-fraction condition.
    cond()[pcond::kDependent] = el("A");
    cond()[pcond::kTemperature] = 1000.0;
    cond()[pcond::kPressure] = 101325.0;
  }
  // Mass fractions from mole fractions with the atomic masses of the
  // database, A 10, B 20, C 12.
  static std::vector<double> by_hand(const double* x) {
    // For x = 0.6, 0.3, 0.1 the total is 6 + 6 + 1.2 = 13.2, so A and B each get 0.4545 and C gets
    // 0.0909.
    const double m[3] = {10.0, 20.0, 12.0};
    double total = 0.0;
    for (int i = 0; i < 3; ++i) total += m[i] * x[i];
    std::vector<double> mass(3);
    for (int i = 0; i < 3; ++i) mass[static_cast<std::size_t>(i)] = m[i] * x[i] / total;
    return mass;
  }
};

TEST_F(MassFractions, FromMoleFractionsAndBack) {
  const double x[3] = {0.6, 0.3, 0.1};
  double mass[3] = {};
  x2wnew(root, mass, x, w, pw);
  const std::vector<double> expected = by_hand(x);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(mass[i], expected[static_cast<std::size_t>(i)], 1e-15);
  // u2w is x2wnew of the mole fractions that u2x gives.
  const double u[3] = {0.6 / 0.9, 0.3 / 0.9, 0.1 / 0.9};
  double via_u[3] = {};
  u2w(root, via_u, u, Ws(), w, pw);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(via_u[i], mass[i], 1e-15);

  // Through an equilibrium of the matrix phase: mole fractions whose mass
  // fractions are the ones given.
  qequic_runs_lines() = true;
  // By hand these give x = 0.3896, 0.5455, 0.0649, and below s = 0.9351 and u(B) = 0.5833.
  const double given[3] = {0.25, 0.7, 0.05};
  double found[3] = {};
  w2x(root, given, found, p3(), w, pw, ws2());
  EXPECT_EQ(code(), 0) << message() << fresh();
  const std::vector<double> again = by_hand(found);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(again[static_cast<std::size_t>(i)], given[i], 1e-10) << i;
  EXPECT_NEAR(found[0] + found[1] + found[2], 1.0, 1e-12);
  // The conditions went through the command lines, the dependent element
  // A without one.
  bool w_of_a = false;
  for (const std::string& line : lines()) w_of_a = w_of_a || has(line, "W(A)");
  EXPECT_FALSE(w_of_a);
  // The computation must come last, once all conditions are set.
  EXPECT_TRUE(has(lines().back(), "COMPUTE_EQUILIBRIUM"));
  // u-fractions from the same mass fractions.
  double uw[3] = {};
  double s = 0.0;
  w2u(root, given, uw, s, p3(), w, pw, ws2());
  EXPECT_NEAR(s, 1.0 - found[2], 1e-10);
  EXPECT_NEAR(uw[1], found[1] / s, 1e-10);
}

TEST_F(MassFractions, DependentElementNotInTheList) {
  cond()[pcond::kDependent] = 0;
  // Starts at -1, so that the 0 below is known to be written by fdepc.
  i64 e = -1;
  fresh();
  fdepc(root, e, pw);
  EXPECT_EQ(e, 0);
  EXPECT_TRUE(has(fresh(), " ERROR IN FDEPC, DEPENDENT ELEMENT NO SET"));
  cond()[pcond::kDependent] = el("B");
  fdepc(root, e, pw);
  // The result is the address of the list record, not the element number held in the condition.
  EXPECT_EQ(e, element(2));
}

}  // namespace
}  // namespace vn::testing
