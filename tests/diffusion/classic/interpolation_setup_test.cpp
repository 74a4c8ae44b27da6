// The interpolation-scheme set-up of a classic run (with a recorder in
// place of the scheme), the temperature range it covers, and the counts
// of extra unknowns of activity-flux and gas-interface boundaries.
#include <string>
#include <vector>

#include "diffusion/interface/interface_services.hpp"
#include "diffusion/classic/interpolation_setup.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/scheme_recorder.hpp"
#include "diffusion/classic/side_records.hpp"
#include "rez/data/elements.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

class SchemeSetUp : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    scheme_recorder().clear();
    scheme_recorder().on = true;
  }
  void TearDown() override {
    scheme_recorder().clear();
    reserr();
    OneRegionRun::TearDown();
  }
  // A temperature function "T" in front of the chain, with the ranges
  // given as prompt answers (kind 2: TIME only).
  static void temperature(const std::string& answers) {
    const Ws w = iw();
    const i64 f = add_function(w, "T");
    std::string line = fixed_width(answers, 120);
    i64 pos = 0;
    dprmp3("T", line, pos, f + funcrec::kFirstRange, w);
    ASSERT_EQ(fel1.code, 0) << message();
  }
};

TEST_F(SchemeSetUp, ModeZeroWithoutPhasesNeedingABranchSetsNothingUp) {
  word(mainrec::kInterpolationAllowed) = 0;
  dinitips(iw(), p3(), rez());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(word(mainrec::kInterpolationSchemes), 0);
  EXPECT_TRUE(scheme_recorder().top_phases.empty());
  EXPECT_TRUE(scheme_recorder().branches.empty());
  // Off: nothing either.
  word(mainrec::kInterpolationAllowed) = -1;
  dinitips(iw(), p3(), rez());
  EXPECT_EQ(word(mainrec::kInterpolationSchemes), 0);
}

TEST_F(SchemeSetUp, EveryPhaseGetsOneBranchOnceWithItsFunctions) {
  word(mainrec::kInterpolationAllowed) = 1;
  // Both A and B independent, the vacancy the dependent element, so that
  // the element pairs show their order.
  i64 a = 0, va = 0;
  gsela("A", a, rez());
  gsela("VA", va, rez());
  i64 last = 0;
  for (i64 e = iw()[lap_ + phrec::kElements]; e > 0; e = iw()[e + 1]) {
    if (iw()[e + elrec::kElement] == a) iw()[e + elrec::kRole] = 1;
    last = e;
  }
  i64 dependent = 0;
  dtake(dependent, elrec::kWords, iw());
  iw()[dependent + elrec::kElement] = va;
  iw()[dependent + elrec::kRole] = 0;
  iw()[last + elrec::kNext] = dependent;

  dinitips(iw(), p3(), rez());
  reserr();
  const SchemeRecorder& r = scheme_recorder();
  ASSERT_EQ(r.top_phases, std::vector<i64>{1});
  ASSERT_EQ(r.branches.size(), 1U);
  EXPECT_EQ(r.branches[0].phase_status, std::vector<i64>{1});
  EXPECT_EQ(r.branches[0].phase_amount, std::vector<double>{1.0});
  // The fixture's temperature is 1000 K over one range without TIME.
  EXPECT_EQ(r.branches[0].t_constant, kTrue);
  EXPECT_EQ(r.branches[0].t_min, kTemperature);
  EXPECT_EQ(r.branches[0].t_max, kTemperature);
  EXPECT_EQ(r.functions, (std::vector<std::string>{
                             "FUNCTION DC(ALPHA,A,A,VA)", "FUNCTION DC(ALPHA,A,B,VA)",
                             "FUNCTION DC(ALPHA,B,A,VA)", "FUNCTION DC(ALPHA,B,B,VA)"}));
  const i64 record = word(mainrec::kInterpolationSchemes);
  ASSERT_GT(record, 0);
  EXPECT_EQ(iw()[record + 1], 1);
  EXPECT_EQ(iw()[iw()[record + 2]], 1) << "branch number";
  EXPECT_EQ(iw()[iw()[record + 3]], iw()[lap_ + phrec::kPhase]) << "its phase";

  // A second pass adds no branch and does not set the scheme up again.
  dinitips(iw(), p3(), rez());
  reserr();
  EXPECT_EQ(r.top_phases.size(), 1U);
  EXPECT_EQ(r.branches.size(), 1U);
  EXPECT_EQ(r.functions.size(), 4U);
  EXPECT_EQ(iw()[record + 1], 1);
}

// The words of the free areas of a workspace.
i64 free_words(Ws w) {
  i64 n = 0;
  for (i64 k = w[freelist::kFirstArea]; k > 0; k = w[k]) n += w[k + freelist::kAreaSize];
  return n;
}

// The scheme record owns the three words it uses: after the set-up the
// workspace check finds the free list sound and the pressure function,
// made before, still evaluates; the release gives back every word the
// set-up took, and a second run's set-up and release go the same way.
TEST_F(SchemeSetUp, TheSchemeRecordKeepsToItsWordsAndIsGivenBackWhole) {
  word(mainrec::kInterpolationAllowed) = 1;
  const i64 free_before = free_words(iw());
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    dinitips(iw(), p3(), rez());
    reserr();
    ASSERT_EQ(scheme_recorder().branches.size(), static_cast<std::size_t>(run));
    const i64 record = word(mainrec::kInterpolationSchemes);
    ASSERT_GT(record, 0);
    EXPECT_GT(iw()[record], schemerec::kPhases.word) << "the record's size word covers its words";
    i64 used = 0;
    wrkchk(used, iw()[freelist::kWorkspaceSize], iw());
    EXPECT_EQ(fel1.code, 0) << message();
    i64 ierr = 0;
    EXPECT_EQ(dcpres(0.0, ierr, iw()), 1e5) << message();
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(fel1.code, 0) << message();
    release_interpolation_scheme(iw());
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(word(mainrec::kInterpolationSchemes), 0);
    EXPECT_EQ(free_words(iw()), free_before);
  }
}

TEST_F(SchemeSetUp, TheRangeOfAFallingTemperatureIsWidened) {
  word(mainrec::kInterpolationAllowed) = 1;
  // 1000 K falling to 900 K over the run's time, then a second range.
  const double end = real(mainrec::kEndTime);
  temperature("0 1000-100*TIME/" + std::to_string(end) + "; " + std::to_string(end) + " Y 900; * N");
  double tmin = 0.0, tmax = 0.0;
  EXPECT_EQ(disith(iw(), tmin, tmax), kFalse);
  EXPECT_NEAR(tmin, 900.0, 1e-9);
  EXPECT_NEAR(tmax, 1000.0, 1e-9);
  dinitips(iw(), p3(), rez());
  reserr();
  ASSERT_EQ(scheme_recorder().branches.size(), 1U);
  const BranchCall& b = scheme_recorder().branches[0];
  EXPECT_EQ(b.t_constant, kFalse);
  EXPECT_NEAR(b.t_min, 895.0, 1e-9);
  EXPECT_NEAR(b.t_max, 1005.25, 1e-9);
}

TEST_F(SchemeSetUp, TemperaturesAreClippedAndAColdRangeEndsAt298K) {
  double tmin = 0.0, tmax = 0.0;
  temperature("0 200+7000*TIME; * N");
  // The first "T" starts at 200 K and rises past 6000 K within the run.
  EXPECT_EQ(disith(iw(), tmin, tmax), kFalse);
  EXPECT_NEAR(tmax, 6000.0, 1e-9);
  temperature("0 250-TIME*1E-30; * N");
  word(mainrec::kInterpolationAllowed) = 1;
  dinitips(iw(), p3(), rez());
  reserr();
  ASSERT_EQ(scheme_recorder().branches.size(), 1U);
  EXPECT_LE(scheme_recorder().branches[0].t_min, 250.0);
  EXPECT_EQ(scheme_recorder().branches[0].t_max, 298.15);
}

TEST_F(SchemeSetUp, ActivityAndGasBoundariesCountTheirExtraUnknowns) {
  define_links();
  if (HasFatalFailure()) return;
  i64 b = 0;
  gsela("B", b, rez());
  i64 left = -1, right = -1;
  EXPECT_EQ(iafabc(lts_, left, right, iw()), 0);
  EXPECT_EQ(left + right, 0);
  // A type-7 side of one entry: flagged, no extra unknown.
  make_side_record(iw(), 1, 1, kIterativeActivityCondition, b);
  EXPECT_EQ(iafabc(lts_, left, right, iw()), 0);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(iafgas(lts_, left, right, iw()), 0);
  EXPECT_EQ(right, 0);
  // A gas interface below: one extra unknown per non-zero entry.
  const i64 gas = make_side_record(iw(), 1, 0, kGasInterfaceCondition, b);
  EXPECT_EQ(iafgas(lts_, left, right, iw()), 0);
  EXPECT_EQ(left, 1);
  iw()[iw()[gas + condrec::kActivityFunctions] + 1] = 3;
  EXPECT_EQ(iafgas(lts_, left, right, iw()), 1);
  EXPECT_EQ(iafabc(lts_, left, right, iw()), 0);
  EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace vn::testing
