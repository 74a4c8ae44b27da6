// Start values: automatic ones with their phase scores, the dialogue, the
// majors question with its constitution rules, and single values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

// Runs the start-value routines on a small Fe-C-VA system and checks mainly what they leave in the
// phase records of z. The fixture builds and reads in the system before each test, since the
// helpers look phases up by name in those records. Tests then set conditions and let qbstrt pick
// phases by score, pass typed answers to qstart, or call bqmajc and qsetst directly. The closing
// test, on another fixture, goes on to a full equilibrium calculation and compares it with a
// closed-form solution.
class StartValues : public ZuvoTest {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    fe_c_va();
    read_system();
  }
  // Conditions, each name=value on a state variable of one term.
  void conditions(const std::vector<std::pair<std::string, double>>& list) {
    for (const auto& [name, value] : list) {
      i64 pos = 1, c = 0, no_index = 0;
      i64 idx[4] = {};
      qvfind(name + " ", pos, c, no_index, idx, z, w);
      const double one = 1.0;
      qscond(1, c, idx, &one, value, 0.0, 0, -1, 0, z, w);
      // A fatal assertion leaves only this helper, so after a failure the calling test runs on
      // with the remaining conditions unset.
      ASSERT_EQ(code(), 0) << name << ": " << message();
    }
  }
  // One condition on a normalised total (N), the other on a potential.
  void usual_conditions() { conditions({{"T", 1000.0}, {"P", 1e5}, {"N", 1.0}, {"AC(C)", 0.1}}); }
  i64 status(std::string_view phase) { return z[record(phase) + zpw::kStatus]; }
  double amount(std::string_view phase) { return loadr(record(phase) + zpw::kAmount, z); }
  // k counts from 0 through the sublattices in turn: for FCC (FE)(C,VA), 0 is FE, 1 is C and 2 is
  // VA.
  double y(std::string_view phase, i64 k) {
    return loadr(record(phase) + zpw::kFirstFraction + k, z);
  }
  // Returns the text printed by qstart; the error code is left for the caller to check.
  std::string run_qstart(const std::string& answers, i64 mode = 2) {
    UnitCapture out(output_unit());
    std::string line = answers + std::string(80, ' ');
    i64 pos = 0;
    qstart(line, pos, mode, z, w);
    return out.text();
  }
};

TEST_F(StartValues, AutomaticValuesEnterTheBestScoredPhase) {
  usual_conditions();
  UnitCapture out(output_unit());
  qbstrt(2, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(out.text(), " Forcing automatic start values\n Automatic start values will be set\n");
  // LIQUID (C,FE) scores 1, FCC (FE)(C,VA) -99, CEMENTITE (FE)3(C) -200.
  EXPECT_EQ(status("LIQUID"), 1);
  EXPECT_EQ(amount("LIQUID"), 1.0);
  EXPECT_EQ(status("FCC"), 0);
  EXPECT_EQ(status("CEMENTITE"), 0);
  // Default constitutions reached REZ and the records.
  EXPECT_EQ(y("FCC", 2), fraction(list(rec_of("FCC"), 2)[1]));
  EXPECT_NEAR(y("FCC", 1) + y("FCC", 2), 1.0, 1e-12);
  EXPECT_NEAR(y("LIQUID", 0) + y("LIQUID", 1), 1.0, 1e-12);
}

TEST_F(StartValues, TwoConditionsOnNormalisedTotalsEnterTheTwoBest) {
  // N and W(C) are both conditions on normalised totals, so two phases enter: LIQUID with score 1
  // and FCC with -99, while CEMENTITE with -200 stays out.
  conditions({{"T", 1000.0}, {"P", 1e5}, {"N", 1.0}, {"W(C)", 0.01}});
  qbstrt(0, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(qkod.low_digit_conditions, 2);
  EXPECT_EQ(status("LIQUID"), 1);
  EXPECT_EQ(status("FCC"), 1);
  EXPECT_EQ(amount("FCC"), 1.0);
  EXPECT_EQ(status("CEMENTITE"), 0);
}

TEST_F(StartValues, AStablePhaseKeepsOldValuesUnlessForced) {
  // FCC is made stable at 0.4 first, because old values are kept only if some phase is already
  // stable.
  qphsts(index_of("FCC"), 1, 1, 0.4, z, w);
  const double before = y("LIQUID", 0);
  EXPECT_EQ(run_qstart("1000 1E5 Y"), " Old start values kept\n");
  EXPECT_EQ(status("FCC"), 1);
  EXPECT_EQ(amount("FCC"), 0.4);
  EXPECT_EQ(status("LIQUID"), 0);
  EXPECT_EQ(y("LIQUID", 0), before);
  // A nonzero driving force is planted so that the zero read after the forced start shows it was
  // cleared.
  storr(record("CEMENTITE") + zpw::kDrivingForce, z, 3.0);
  EXPECT_EQ(run_qstart("1000 1E5 F"),
            " Forcing automatic start values\n Automatic start values will be set\n");
  EXPECT_EQ(status("FCC"), 0);
  EXPECT_EQ(amount("FCC"), 0.0);
  EXPECT_EQ(loadr(record("CEMENTITE") + zpw::kDrivingForce, z), 0.0);
  EXPECT_EQ(status("LIQUID"), 1);
  EXPECT_EQ(amount("LIQUID"), 1.0);
}

TEST_F(StartValues, AMarkedCompositionSetIsEnteredFirst) {
  // The mark of set 1 (bit 14 + set of the phase's sublattice word 2).
  setb(14 + 1, w.at(w[rec_of("CEMENTITE") + phw::kSublattices] + 2));
  i64 flag = 0;
  i64 score = 0;
  PhaseStructure s;
  std::string line = " * ";
  i64 pos = 0;
  bqmajc(line, pos, index_of("CEMENTITE"), 1, s, flag, eq(), score, z, w);
  // 1000 beats the 1 that LIQUID scores, so with a single phase to enter, CEMENTITE takes its
  // place.
  EXPECT_EQ(score, 1000);
  EXPECT_EQ(flag, -1);
  usual_conditions();
  qbstrt(0, z, w);
  EXPECT_EQ(status("CEMENTITE"), 1);
  EXPECT_EQ(status("LIQUID"), 0);
}

TEST_F(StartValues, NamedMajorsFollowTheRules) {
  // Starts at a value the call must overwrite, so the 0 expected below cannot be a leftover.
  i64 flag = 5;
  i64 score = 0;
  PhaseStructure s;
  std::string line = concat({"c", std::string(20, ' ')});
  i64 pos = 0;
  bqmajc(line, pos, index_of("FCC"), 1, s, flag, eq(), score, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(score, -99);
  ASSERT_EQ(s.fractions.size(), 3u);
  EXPECT_EQ(s.fractions[0], 1.0);
  // The named C gets 0.9801/1.01, about 0.970, and the unnamed VA half of 1 - 0.99, about 0.005.
  EXPECT_DOUBLE_EQ(s.fractions[1], 0.99 * 0.99 / 1.01);
  EXPECT_DOUBLE_EQ(s.fractions[2], 0.010000000000000009 / 2.0);

  // A sublattice without a named major: the vacancy takes 0.99.
  line = concat({"FE", std::string(20, ' ')});
  pos = 0;
  bqmajc(line, pos, index_of("FCC"), 1, s, flag, eq(), score, z, w);
  // The vectors are compared exactly, so the middle value is written as the double that 1 - 0.99
  // yields, not as 0.01.
  EXPECT_EQ(s.fractions, (std::vector<double>{1.0, 0.010000000000000009, 0.99}));

  // An unknown species is reported and the question asked again.
  UnitCapture errors(error_unit());
  // Supplies the reply to the repeated question; it must be in place before bqmajc is called.
  UnitInput input(sgteio.input(), "VA\n");
  line = concat({"XX", std::string(20, ' ')});
  pos = 0;
  bqmajc(line, pos, index_of("FCC"), 1, s, flag, eq(), score, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(errors.text(), "No such species \"XX\"")) << errors.text();
  // With VA as the major, the two values of the first case change places.
  EXPECT_DOUBLE_EQ(s.fractions[2], 0.99 * 0.99 / 1.01);
  EXPECT_DOUBLE_EQ(s.fractions[1], 0.010000000000000009 / 2.0);
}

TEST_F(StartValues, DialogueAsksPhasesAndFractions) {
  // With FCC and CEMENTITE at status -3, the phase answers in the line below serve LIQUID alone.
  qphsts(index_of("FCC"), 1, -3, 0.0, z, w);
  qphsts(index_of("CEMENTITE"), 1, -3, 0.0, z, w);
  const std::string text = run_qstart("1200 2E5 N Y NONE; 0.7 0.5");
  ASSERT_EQ(code(), 0) << message();
  i64 t = 0;
  qpfind(t, 1, 0, z);
  EXPECT_EQ(loadr(t + ptw::kValue, z), 1200.0);
  EXPECT_EQ(status("LIQUID"), 1);
  EXPECT_EQ(amount("LIQUID"), 1.0);
  EXPECT_DOUBLE_EQ(y("LIQUID", 0), 0.7);
  // The last fraction is the remainder, 1 - 0.7 = 0.3, and not the 0.5 that ends the answers.
  EXPECT_DOUBLE_EQ(y("LIQUID", 1), 0.3);
  // S keeps everything.
  EXPECT_EQ(run_qstart("1200 2E5 S"), " Old start values kept\n");
  EXPECT_DOUBLE_EQ(y("LIQUID", 0), 0.7);
}

TEST_F(StartValues, SingleValues) {
  const i64 liquid = index_of("LIQUID");
  i64 c = 0;
  gsspa("C", c, w);
  const i64 y_index[4] = {liquid, 1, 1, c};
  // 1.5 lies above the range of a site fraction. The error has to be cleared by reserr before the
  // next call can be judged by code().
  qsetst(10, y_index, 1.5, z, w);
  EXPECT_EQ(code(), 1667);
  EXPECT_EQ(message(), "VALUE OUT OF RANGE");
  reserr();
  qsetst(10, y_index, 0.0, z, w);
  ASSERT_EQ(code(), 0) << message();
  // Zero is accepted, but the record receives a tiny positive fraction instead.
  EXPECT_EQ(y("LIQUID", 0), 1.0e-12);
  const i64 np[4] = {liquid, 1, 0, 0};
  // Setting an amount also makes the phase stable: the status becomes 1 without a separate call.
  qsetst(141, np, 0.25, z, w);
  EXPECT_EQ(status("LIQUID"), 1);
  EXPECT_EQ(amount("LIQUID"), 0.25);
  const i64 none[4] = {};
  qsetst(1, none, 900.0, z, w);
  i64 t = 0;
  qpfind(t, 1, 0, z);
  EXPECT_EQ(loadr(t + ptw::kValue, z), 900.0);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

class LensStart : public EquilibriumTest {};

TEST_F(LensStart, AutomaticValuesLetTheCalculationConverge) {
  load(lens_tdb(), "A B");
  // With N and X(B) both given, the start must serve a two-phase state. The overall 0.4 lies
  // inside the lens at 1150 K, between about 0.327 in LIQUID and 0.425 in SOLID.
  conditions(1150.0, 1e5, 1.0);
  condition("X(B)", 0.4);
  qbstrt(0, z, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(compute(), 0) << message();
  // Closed form of the ideal lens: x_B(S) = (1 - kA)/(kB - kA),
  // x_B(L) = kB x_B(S), k_i = exp(-(G_i^L - G_i^S)/RT).
  const double rt = 8.31451 * 1150.0;
  // At 1150 K the liquid-solid difference is -1500 for A and +2500 for B, so ka is about 1.170 and
  // kb about 0.770; xs is then -0.170/-0.400, about 0.425.
  const double ka = std::exp(-(10000.0 - 10.0 * 1150.0) / rt);
  const double kb = std::exp(-(14000.0 - 10.0 * 1150.0) / rt);
  const double xs = (1.0 - ka) / (kb - ka);
  EXPECT_NEAR(value("X(SOLID,B)"), xs, 1e-8);
  EXPECT_NEAR(value("X(LIQUID,B)"), kb * xs, 1e-8);
}

}  // namespace
}  // namespace vn::testing
