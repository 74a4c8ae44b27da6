// The end conditions of the one-region couple: closed ends, value
// conditions fed from the element records (interpolated in time only at
// the cell's upper end), a prescribed flux, and the refusals of a
// component missing from a side record and of an unknown type.
#include <string>
#include <vector>

#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/side_records.hpp"

namespace vn::testing {
namespace {

class EndConditions : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    define_links();
    if (HasFatalFailure()) return;
    ASSERT_EQ(iw()[links_[0] + linkrec::kBoundary], 1);
    ASSERT_EQ(iw()[cell_ + cellrec::kLastBoundary], 2);
    for (i64 e = iw()[lap_ + phrec::kElements]; e > 0; e = iw()[e + 1]) {
      if (iw()[e + elrec::kRole] == 1) element_b_ = e;
      if (iw()[e + elrec::kRole] == 0) element_a_ = e;
    }
    ASSERT_GT(element_b_, 0);
    ASSERT_GT(element_a_, 0);
    storr(element_b_ + elrec::kLeftU, iw(), 0.05);
    storr(element_b_ + elrec::kRightU, iw(), 0.5);
    set_real(mainrec::kTimestep, 10.0);
    for (i64 p = 1; p <= kRegionPoints; ++p) profile_.push_back(start_value(p));
  }

  struct End {
    i64 kind = -1;
    double g = -1.0;
    double a = 7.0;
  };
  End conditions(i64 side, double t, i64 mode = 3) {
    End e;
    const double s = 1.0;
    bndy(1, kRegionPoints, t, profile_.data(), side, &e.g, &e.a, nullptr, &e.kind, mode, &s, cell_,
         links_[0], lap_, rez(), iw(), p3());
    return e;
  }
  i64 b() const { return iw()[element_b_ + elrec::kElement]; }

  i64 element_a_ = 0, element_b_ = 0;
  std::vector<double> profile_;
};

TEST_F(EndConditions, ClosedWithoutEntryOrSideRecordAndForAClosedSystem) {
  for (const i64 side : {0, 1}) {
    const End e = conditions(side, 2.5);
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(e.kind, kFluxCondition) << side;
    EXPECT_EQ(e.g, 0.0);
    EXPECT_EQ(e.a, 0.0);
  }
  // An entry without side records (it is made when missing), then a
  // CLOSED_SYSTEM side: the end stays closed and the process goes on.
  idgalb(1, iw());
  EXPECT_EQ(conditions(0, 2.5).kind, kFluxCondition);
  make_side_record(iw(), 1, 0, 5, b());
  const End e = conditions(0, 2.5);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(e.kind, kFluxCondition);
  EXPECT_EQ(e.g, 0.0);
}

TEST_F(EndConditions, StateVariableValuesAreInterpolatedInTimeAtTheUpperEndOnly) {
  make_side_record(iw(), 1, 0, 2, b());
  make_side_record(iw(), 1, 1, 2, b());
  const End lower = conditions(0, 2.5);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(lower.kind, kValueCondition);
  EXPECT_DOUBLE_EQ(lower.g, 0.05);
  EXPECT_EQ(lower.a, 1.0);
  // From the stored 0.3 at time 0 to 0.5 at the step's end, 10 s on.
  const End upper = conditions(1, 2.5);
  EXPECT_EQ(upper.kind, kValueCondition);
  EXPECT_DOUBLE_EQ(upper.g, 0.3 + 0.2 * 0.25);
  // Mode 1 gives the value only, mode 2 the coefficient only.
  EXPECT_EQ(conditions(1, 10.0, 1).a, 7.0);
  EXPECT_DOUBLE_EQ(conditions(1, 10.0, 1).g, 0.5);
  const End coefficient = conditions(1, 10.0, 2);
  EXPECT_EQ(coefficient.g, -1.0);
  EXPECT_EQ(coefficient.a, 1.0);
}

TEST_F(EndConditions, WithoutOuterConditionsAtTheUpperEndItIsAnInnerEnd) {
  // No cell-boundary unknowns: the upper side record is not read.
  make_side_record(iw(), 1, 1, 5, b());
  word(mainrec::kCoarsening) = 1;
  const End e = conditions(1, 5.0);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(e.kind, kValueCondition);
  EXPECT_DOUBLE_EQ(e.g, 0.4);
}

TEST_F(EndConditions, PrescribedFluxEntersTimesTheMolarVolume) {
  make_side_record(iw(), 1, 0, 1, b(), "3E-9+1E-10*TIME");
  const End e = conditions(0, 10.0);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(e.kind, kFluxCondition);
  EXPECT_NEAR(e.g, -1e-5 * 4e-9, 1e-20);
  EXPECT_EQ(e.a, 0.0);
}

TEST_F(EndConditions, MissingComponentsAndUnknownTypesAreErrors) {
  struct Case {
    i64 type;
    bool own_element;
    std::string text;
  };
  const std::vector<Case> cases = {
      {1, false, "ERROR IN BOUNDARY CONDITION"},
      {3, false, "ERROR IN BOUNDARY CONDITION"},
      {0, true, "ERROR IN BNDY, ITYP"},
      {10, true, "ERROR IN BNDY, ITYP"},
  };
  for (const Case& c : cases) {
    make_side_record(iw(), 1, 0, c.type, c.own_element ? b() : iw()[element_a_ + elrec::kElement]);
    conditions(0, 1.0);
    EXPECT_EQ(fel1.code, 1234) << c.type;
    EXPECT_EQ(routine(), "BNDY") << c.type;
    EXPECT_EQ(message(), c.text) << c.type;
    reserr();
  }
}

TEST_F(EndConditions, APendingErrorEndsTheCallWithTheOutputsCleared) {
  st2err(1234, "TEST", "PENDING");
  const End e = conditions(0, 1.0);
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(routine(), "TEST");
  EXPECT_EQ(e.kind, 0);
  EXPECT_EQ(e.g, 0.0);
  EXPECT_EQ(e.a, 0.0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
