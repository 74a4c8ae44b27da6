// Break conditions, the resets of stepping marks and the composition-set
// checks after a point.
#include <gtest/gtest.h>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

// Checks how a break condition is parsed and tested, how status marks are turned back, and how
// composition sets are compared after a point. The first tests pass an answer to sbreak, which
// leaves expression, relation and value in qbreak, and break_condition_met then evaluates those
// texts at the current point. The later tests write status words straight into the phase records
// of z, call one routine and read the words back.
class BreakCondition : public StepMapTest {
 protected:
  void TearDown() override {
    cbrini(z);
    StepMapTest::TearDown();
  }
  std::string text(int k) {
    const std::string& t = k == 1 ? qbreak.text1 : k == 2 ? qbreak.text2 : qbreak.text3;
    return std::string(trim_blanks(t));
  }
};

TEST_F(BreakCondition, AnswersAreReadOrIgnored) {
  UnitCapture out(output_unit());
  sbreak("t<800", 0, z, w);
  EXPECT_EQ(text(1), "T");
  EXPECT_EQ(text(2), "<");
  EXPECT_EQ(text(3), "800");

  sbreak("T 800", 0, z, w);
  EXPECT_EQ(text(1), "NONE");
  EXPECT_TRUE(has(out.text(), "Irrational break condition! Ignored!"));

  // The split falls at the "=", so the ">" stays at the end of the first text.
  sbreak("X(LIQUID,NI)>=0.5", 0, z, w);
  EXPECT_EQ(text(1), "X(LIQUID,NI)>");
  EXPECT_EQ(text(2), "=");
  EXPECT_EQ(text(3), "0.5");

  sbreak("GORP(XX)>1", 0, z, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(text(1), "NONE");
  EXPECT_TRUE(has(out.text(), "No such state variable or function!"));

  sbreak("T>NONE", 0, z, w);
  EXPECT_EQ(text(1), "NONE");
  // A valid condition is set first, so the NONE found below can only come from the answer with the
  // leading blank.
  sbreak("T>900", 0, z, w);
  sbreak(" T>900", 0, z, w);
  EXPECT_EQ(text(1), "NONE");
  EXPECT_EQ(text(2), ">");  // the relation of the last condition stays
}

TEST_F(BreakCondition, TestAtAPoint) {
  struct Case {
    const char* answer;
    bool met;
  };
  // The point lies at T = 1500.
  const Case cases[] = {{"T<1600", true}, {"T<1500", false}, {"T>1400", true},
                        {"T=1500", true}, {"T=1500.001", false}, {"NONE", false}};
  for (const Case& c : cases) {
    sbreak(c.answer, 0, z, w);
    EXPECT_EQ(break_condition_met(z, w), c.met) << c.answer;
  }
}

TEST_F(BreakCondition, ExpressionFailingAtAPointIsNotMetAndLeavesNoError) {
  sbreak("T>100", 0, z, w);
  // Written straight into qbreak, past the parsing in sbreak; the relation ">" and the value 100
  // remain from the call before.
  qbreak.text1 = fixed_width("NP(NOSUCH)", 20);
  UnitCapture err(error_unit());
  EXPECT_FALSE(break_condition_met(z, w));
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(count_of(err.text(), "*** ERROR"), 1u);
}

TEST_F(StepMapTest, MarksAreTurnedBack) {
  struct Case {
    i64 mark;
    i64 after;
  };
  // Marks 3 and 4 go back to 1 and -2, -4, -5 and -89 to 0, while -90, -1, 0 and 2 stay.
  const Case cases[] = {{3, 1},  {4, 1},   {-5, 0},  {-2, 0},  {-4, 0},
                        {-89, 0}, {-90, -90}, {-1, -1}, {0, 0}, {2, 2}};
  const i64 loc = record("LIQUID");
  for (const Case& c : cases) {
    z[loc + zpw::kStatus] = c.mark;
    qbfxc(z, 0);
    EXPECT_EQ(z[loc + zpw::kStatus], c.after) << c.mark;
  }
}

TEST_F(StepMapTest, PhaseNamesAsMessages) {
  UnitCapture out(output_unit());
  qbphn3("Adding ", record("LIQUID"), z, w);
  qbphn2(record("FCC_A1"), z, w);
  // Record 0 writes nothing, not even an empty line.
  qbphn2(0, z, w);
  EXPECT_EQ(out.text(), "Adding LIQUID#1\nFCC_A1#1\n");
}

TEST_F(Gap, OnlyStableCompanionsMakeADuplicate) {
  start("ALPHA", 0, 0.0, {0.3, 0.7}, 1);
  start("ALPHA", 0, 0.0, {0.3, 0.7}, 2);
  const i64 second = record("ALPHA", 2);
  i64 lrec = second;
  qbscs(lrec, z, w);
  EXPECT_EQ(lrec, second);
  i64 dup = -1;
  qmscs(dup, second, z, w);
  EXPECT_EQ(dup, 0);

  // Set 1 is now stable and differs by only 1e-4, so set 2 counts as its duplicate. qmscs just
  // reports this; qbscs also marks the set -5 and zeroes lrec.
  start("ALPHA", 1, 1.0, {0.3 + 1e-4, 0.7 - 1e-4}, 1);
  qmscs(dup, second, z, w);
  EXPECT_EQ(dup, 1);
  EXPECT_EQ(status("ALPHA", 2), 0);
  qbscs(lrec, z, w);
  EXPECT_EQ(lrec, 0);
  EXPECT_EQ(status("ALPHA", 2), -5);

  lrec = second;
  qbscs_old(lrec, z, w);
  EXPECT_EQ(lrec, 0);

  start("ALPHA", 1, 1.0, {0.9, 0.1}, 1);
  // The earlier qbscs left -5 here, which would hide whether the distant composition 0.9 keeps the
  // set.
  z[second + zpw::kStatus] = 0;
  lrec = second;
  qbscs(lrec, z, w);
  EXPECT_EQ(lrec, second);
}

TEST_F(StepMapTest, NewStablePhaseIsFoundAtTheCurrentPotentials) {
  // The liquid alone at 1500 K and X(NI) = 0.3 lies inside the field of
  // liquid and FCC_A1.
  const i64 fcc = record("FCC_A1");
  // Suspending FCC_A1 keeps it out of the calculation, so the liquid's potentials are those of the
  // liquid alone.
  z[fcc + zpw::kStatus] = kStatusSuspended;
  ASSERT_EQ(compute(), 0) << message();
  ASSERT_EQ(status("LIQUID"), 1);
  z[fcc + zpw::kStatus] = -5;
  std::vector<double> y(kNewPhaseFractions, 0.0);
  i64 lnew = -1;
  qbsucs(lnew, y.data(), z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(lnew, fcc);
  EXPECT_EQ(z[fcc + zpw::kStatus], 0);
  EXPECT_GT(loadr(fcc + zpw::kDrivingForce, z), 1e-8);
  EXPECT_NEAR(y[0] + y[1], 1.0, 1e-12);
  EXPECT_EQ(loadr(fcc + zpw::kFirstFraction, z), y[0]);

  // A one-sublattice phase (the liquid) is never tried.
  z[fcc + zpw::kStatus] = 1;
  z[record("LIQUID") + zpw::kStatus] = 0;
  qbsucs(lnew, y.data(), z, w);
  EXPECT_EQ(lnew, 0);
}

}  // namespace
}  // namespace vn::testing
