// Size classes over one step: moved with their rates, crashes reported,
// unfit and dissolved classes dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/get_data_fixture.hpp"
#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {
namespace {

// Follows size classes through the upkeep of one step: updatr moves radii and boundaries with
// their rates or reports a crash, disbin1 drops unfit classes, and delbin drops those marked as
// dissolved. Lists are built by hand on the shared set-up, changed in one or two classes, and
// compared afterwards by record address, count and boundary values. Errors are cleared after each
// test because they are kept in a global record.
class SizeClassUpkeep : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override { allocate(); }
  void TearDown() override { reserr(); }
};

TEST_F(SizeClassUpkeep, UpdateMovesRadiiAndBoundariesWithTheirRates) {
  build(7, 1e-9, 1.02);
  const std::vector<i64> l = list();
  // Plain copies of the start values; the views would show the moved ones after the update.
  struct Before {
    double r, u, l, vr, vu;
  };
  std::vector<Before> before;
  for (std::size_t j = 0; j < l.size(); ++j) {
    const SizeClassView y = at(l[j]);
    // Rates that keep the classes apart: faster at larger radii.
    y[psize::kRate] = 1e-12 * double(7 - j);
    y[psize::kUpperRate] = 1.1e-12 * double(7 - j);
    before.push_back({y[psize::kRadius], y[psize::kUpper], y[psize::kLower], y[psize::kRate], y[psize::kUpperRate]});
  }
  const double dt = 0.5;
  // An empty last workspace is enough here, since it serves only the messages of a crash.
  updatr(root, state, dt, pw, 0, Ws());
  ASSERT_EQ(fel1.code, 0);
  for (std::size_t j = 0; j < l.size(); ++j) {
    const SizeClassView y = at(l[j]);
    EXPECT_DOUBLE_EQ(double(y[psize::kRadius]), before[j].r + before[j].vr * dt) << j;
    EXPECT_DOUBLE_EQ(double(y[psize::kUpper]), before[j].u + before[j].vu * dt) << j;
    if (j > 0) {
      // Compared exactly: the boundary shared by two classes must be the same number in both
      // records, not two values that were moved separately.
      EXPECT_EQ(double(at(l[j - 1])[psize::kLower]), double(y[psize::kUpper])) << j;
    }
  }
  // The last lower boundary moves with the rate on the line through (R,
  // v_R) and (U, v_U), taken at L.
  const Before& b = before.back();
  // No smaller class supplies this boundary, so the line is extended below R. With v_R = 1e-12 and
  // v_U = 1.1e-12 the rate at L is about 0.9e-12.
  const double rate_at_l = b.vr + (b.vu - b.vr) / (b.u - b.r) * (b.l - b.r);
  EXPECT_DOUBLE_EQ(double(at(l.back())[psize::kLower]), b.l + rate_at_l * dt);
}

TEST_F(SizeClassUpkeep, UpdateLeavesThePlaceholderAlone) {
  // The one record left by allocate() has no particles and no radius. Were it moved like a real
  // class, its U would go from 2e-9 to 3e-9.
  const SizeClassView y = at(list()[0]);
  y[psize::kUpper] = 2e-9;
  y[psize::kUpperRate] = 1e-9;
  y[psize::kLower] = 1e-9;
  updatr(root, state, 1.0, pw, 0, Ws());
  EXPECT_EQ(double(y[psize::kUpper]), 2e-9);
  EXPECT_EQ(double(y[psize::kLower]), 1e-9);
}

// The messages a crash posts name the precipitate's phase from the REZ
// workspace, its composition set appended from set 2 on.
class SizeClassCrash : public GetDataTest, protected SizeClassSetUp {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    const std::string out = retrieve(file("fcc.tdb",
                                          " ELEMENT VA VACUUM 0 0 0 !\n"
                                          " ELEMENT A FCC_A1 10 0 0 !\n"
                                          " PHASE FCC_A1 % 1 1 !\n"
                                          " CONSTITUENT FCC_A1 :A : !\n"
                                          " ENDOFFILE !\n"),
                                     "A");
    // Checked before allocate(), which clears the error record and would hide a failed retrieval.
    ASSERT_EQ(fel1.code, 0) << out;
    allocate();
    i64 phase = 0;
    gspha("FCC_A1", phase, w);
    const PrecipitateView p(pw, lpl()[pstate::kPrecipitate]);
    p[pprec::kPhase] = phase;
    p[pprec::kSet] = 2;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (i64 i = 0; i < tksmes.count; ++i) {
      const std::string& s = tksmes.slots[static_cast<std::size_t>(i)];
      // A slot may hold a NUL before its end; the text is cut there, then freed of its padding
      // blanks.
      out.emplace_back(trim_blanks(s.substr(0, s.find('\0'))));
    }
    return out;
  }
};

TEST_F(SizeClassCrash, CrashIsPostedAndSetSilentlyKeepingTheClassesBefore) {
  // Both site kinds crash in the same way; only kind 3 gets the extra hint on the wetting angle.
  for (const i64 site : {0, 3}) {
    clmessc();
    reserr();
    for (const i64 k : list()) {
      // Back to a single record, since build() adds to what is there. The loop runs over a copy of
      // the list, while the neighbours are read from the live links at each deletion.
      if (k != list()[0]) dellpt(state, at(k)[psize::kPrevious], at(k)[psize::kNext], k, pw);
    }
    lpl()[pstate::kSizeClassCount] = 1;
    build(3, 1e-9, 1.05);
    klass()[pclass::kSiteKind] = site;
    const std::vector<i64> l = list();
    // The second class's R overtakes its U.
    at(l[1])[psize::kRate] = 1e-9;
    const double first_upper = at(l[0])[psize::kUpper];
    at(l[0])[psize::kUpperRate] = 1e-12;
    const double second_radius = at(l[1])[psize::kRadius];
    updatr(root, state, 1.0, pw, 0, w);
    EXPECT_EQ(fel1.code, 1690);
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "UPDATR");
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), "FOUND CRASHED BIN !");
    EXPECT_EQ(fel3.written, 0);
    // The class before it moved; the crashed one was not written.
    EXPECT_DOUBLE_EQ(double(at(l[0])[psize::kUpper]), first_upper + 1e-12);
    EXPECT_EQ(double(at(l[1])[psize::kRadius]), second_radius);
    const std::vector<std::string> m = messages();
    // Stops the test here if messages are lacking, as the next lines index the first three.
    ASSERT_GE(m.size(), 3u);
    EXPECT_EQ(m[0], "UPDATR: FOUND CRASHED BIN !");
    EXPECT_EQ(m[1], "FOR PHASE FCC_A1#2");
    EXPECT_EQ(m[2].rfind("I =   1  R = ", 0), 0u) << m[2];
    const bool boundary_hint = m.back().rfind("PLEASE INCREASE THE WETTING ANGLE", 0) == 0;
    EXPECT_EQ(boundary_hint, site == 3);
    // Two heading lines and three numbered ones make 5 messages, and the hint makes it 6.
    EXPECT_EQ(m.size(), 2u + 3u + (site == 3 ? 1u : 0u));
  }
}

TEST_F(SizeClassUpkeep, UnfitClassesAreDropped) {
  struct Case {
    const char* what;
    i64 mode;
    double number;  // of the fourth class
    double rate;
    double radius_factor;  // of the fourth class's R
    bool kept;
  };
  // An empty class survives only in mode 1 and only while it grows. A number of 1e-17 is above
  // zero but still too small to keep.
  const Case cases[] = {
      {"empty and growing, mode 1", 1, 0.0, 1e-12, 1.0, true},
      {"empty and growing, mode 0", 0, 0.0, 1e-12, 1.0, false},
      {"empty and still, mode 1", 1, 0.0, 0.0, 1.0, false},
      {"too thin", 1, 1e-17, 1e-12, 1.0, false},
      {"below the smallest radius", 1, 1e20, 1e-12, 0.1, false},
      {"fit", 0, 1e20, 1e-12, 1.0, true},
  };
  for (const Case& c : cases) {
    // A fresh set-up for each case, so that a class dropped in one does not shorten the list of
    // the next.
    allocate();
    build(7, 1e-9, 1.05);
    const i64 fourth = list()[3];
    at(fourth)[psize::kParticles] = c.number;
    at(fourth)[psize::kRate] = c.rate;
    // A radius below 5e-10 with the boundaries left alone.
    if (c.radius_factor != 1.0) at(fourth)[psize::kRadius] = 4e-10;
    disbin1(c.mode, root, state, cond()[pcond::kSmallestClassRadius], 2, pw);
    const std::vector<i64> l = list();
    EXPECT_EQ(static_cast<i64>(l.size()), c.kept ? 7 : 6) << c.what;
    EXPECT_EQ(lpl()[pstate::kSizeClassCount], c.kept ? 7 : 6) << c.what;
    EXPECT_EQ(std::find(l.begin(), l.end(), fourth) != l.end(), c.kept) << c.what;
  }
}

TEST_F(SizeClassUpkeep, AllUnfitLeavesOnePlaceholderAndOneClassIsNeverTouched) {
  build(5, 1e-9, 1.05, std::vector<double>(5, 0.0));
  disbin1(0, root, state, 5e-10, 2, pw);
  const std::vector<i64> l = list();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(lpl()[pstate::kSizeClassCount], 1);
  const SizeClassView y = at(l[0]);
  // The last class is not removed but emptied, so the state keeps one record in its list.
  for (const RealWord<SizeClass> word : {psize::kParticles, psize::kRadius, psize::kUpper, psize::kLower, psize::kRate}) {
    EXPECT_EQ(double(y[word]), 0.0);
  }
  // One class, unfit as it is, stays as it is.
  y[psize::kRadius] = 1e-10;
  y[psize::kParticles] = 5.0;
  // R is below the limit of 5e-10, which would drop the class from a longer list; a list of one is
  // left as it is.
  disbin1(0, root, state, 5e-10, 2, pw);
  EXPECT_EQ(list().size(), 1u);
  EXPECT_EQ(double(y[psize::kRadius]), 1e-10);
  EXPECT_EQ(double(y[psize::kParticles]), 5.0);
}

TEST_F(SizeClassUpkeep, DissolvedClassesGoAndTheCountIsTheMassBalancesOwn) {
  build(7, 1e-9, 1.05);
  const std::vector<i64> l = list();
  // A negative particle number marks a class as dissolved.
  at(l[1])[psize::kParticles] = -1.0;
  at(l[5])[psize::kParticles] = -1.0;
  // The count is already lowered from 7 to 5 before the call, and delbin must leave it so;
  // counting the two removals again would give 3.
  lpl()[pstate::kSizeClassCount] = 5;
  delbin(root, state, pw);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(list(), (std::vector<i64>{l[0], l[2], l[3], l[4], l[6]}));
  EXPECT_EQ(lpl()[pstate::kSizeClassCount], 5);
  // The neighbours of the dropped classes are linked to each other.
  EXPECT_EQ(at(l[2])[psize::kPrevious], l[0]);
  EXPECT_EQ(at(l[6])[psize::kPrevious], l[4]);
}

}  // namespace
}  // namespace vn::testing
