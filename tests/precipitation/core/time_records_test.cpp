// States of a run: the copy of a state into a new time record, the room
// estimate for a copy, dropping newer states, the recovery of a redone
// step (with the solute balance it must keep) and the fresh start state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "precipitation/core/size_class_fixture.hpp"

namespace vn::testing {
namespace {

// Serves as the molar volume of both the state and the matrix, and again as the divisor that turns
// a volume gained into moles in the accepted-step test, so all three must stay the same number.
constexpr double kVm = 1e-5;

// Each test starts from one state that is registered as the newest one. A test then calls build()
// for its size classes, usually copy_state() for a working state, and compares the two after the
// routine under test.
class TimeRecords : public ::testing::Test, protected SizeClassSetUp {
 protected:
  void SetUp() override {
    allocate();
    const PrecipitationConditionView c = cond();
    c[pcond::kNewestState] = state;
    c[pcond::kNewestTime] = lpl()[pstate::kTimeRecord];
    // The high-water mark is measured from the workspace itself, because copying and dropping
    // states move it and the tests check where it ends up.
    c[pcond::kHighWater] = highest_used_word(pw);
    // Growth model without rates: the redone step's growth set-up leaves
    // the size classes as restored.
    klass()[pclass::kGrowthModel] = 9;
    // This is 4 pi / 3, the volume of a sphere of radius 1. The accepted-step test repeats the
    // number to work out volumes by hand.
    klass()[pclass::kVolumeFactor] = 4.18879020478639;
    lpl()[pstate::kMolarVolume] = kVm;
    start()[ptime::kMatrixVolume] = kVm;
  }
  // The error state is global and some tests end with an error set on purpose, so it is cleared
  // here before the next test runs.
  void TearDown() override { reserr(); }

  // Lists the size classes that belong to a state. The walk stops at the state's own count, since
  // the chain can be longer: after an in-place recovery, blanked classes stay linked behind the
  // counted ones.
  std::vector<i64> sizes(i64 s) const {
    std::vector<i64> out;
    i64 n = StateView(pw, s)[pstate::kSizeClassCount];
    for (const i64 k : chain<SizeClass>(pw, StateView(pw, s)[pstate::kFirstSizeClass])) {
      if (n-- <= 0) break;
      out.push_back(k);
    }
    return out;
  }
  // Makes a new time record whose state is a copy of the fixture's state, and returns the copy's
  // index. The source index goes in by reference and must come back unchanged.
  i64 copy_state() {
    i64 p = state;
    i64 c = 0;
    tmake(0, root, p, c, Ws{}, Ws{}, pw);
    EXPECT_EQ(fel1.code, 0);
    EXPECT_EQ(p, state);
    return c;
  }
};

TEST_F(TimeRecords, CopyLinksTheStateToItsSource) {
  build(3, 5e-9, 2.0);
  const i64 t0 = lpl()[pstate::kTimeRecord];
  const i64 c = copy_state();
  ASSERT_GT(c, 0);
  const StateView copy(pw, c);
  EXPECT_EQ(cond()[pcond::kNewestState], c);
  EXPECT_EQ(lpl()[pstate::kNewerCopy], c);
  EXPECT_EQ(copy[pstate::kOlderCopy], state);
  const i64 t = copy[pstate::kTimeRecord];
  EXPECT_EQ(cond()[pcond::kNewestTime], t);
  EXPECT_EQ(TimeView(pw, t0)[ptime::kNext], t);
  EXPECT_EQ(TimeView(pw, t)[ptime::kPrevious], t0);
  const std::vector<i64> old = sizes(state);
  const std::vector<i64> now = sizes(c);
  ASSERT_EQ(now.size(), old.size());
  for (std::size_t j = 0; j < now.size(); ++j) {
    // The links run both ways: each copy names its source, and each source names its newer copy.
    // Recovery and dropping both depend on this pairing by position.
    EXPECT_EQ(at(now[j])[psize::kSource], old[j]);
    EXPECT_EQ(at(old[j])[psize::kNewerCopy], now[j]);
    EXPECT_EQ(at(now[j])[psize::kOwner], c);
    EXPECT_EQ(double(at(now[j])[psize::kRadius]), double(at(old[j])[psize::kRadius]));
  }
  // A size class takes 74 words, so its last word is its index + 73. The mark may lie higher,
  // hence the inequality.
  EXPECT_GE(cond()[pcond::kHighWater], now.back() + 73);
}

TEST_F(TimeRecords, DroppingNewerStates) {
  build(2, 5e-9, 2.0);
  // On the newest state nothing changes.
  const std::vector<i64> before = words;
  // The whole workspace is compared, so even a rewritten link or free-list word would show.
  deltime(state, pw);
  EXPECT_EQ(words, before);
  // An older state drops the copy and its links.
  const i64 t0 = lpl()[pstate::kTimeRecord];
  const i64 c = copy_state();
  // The copy's time record is looked up first, as the copy no longer exists after the drop.
  const i64 t = StateView(pw, c)[pstate::kTimeRecord];
  deltime(state, pw);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(TimeView(pw, t0)[ptime::kNext], 0);
  EXPECT_EQ(lpl()[pstate::kNewerCopy], 0);
  for (const i64 k : sizes(state)) EXPECT_EQ(at(k)[psize::kNewerCopy], 0);
  EXPECT_EQ(cond()[pcond::kNewestTime], t0);
  // The copy's time record is its lowest block, so dropping the copy frees everything from t
  // upwards and the mark falls to the word just below.
  EXPECT_EQ(cond()[pcond::kHighWater], t - 1);
}

TEST_F(TimeRecords, RoomForACopy) {
  build(5, 5e-9, 2.0);
  klass()[pclass::kNucleation] = 1;
  // Mode 1: each class counts 29 + 74 (n + a + 3n) words.
  const TimeView t0 = start();
  const i64 grains = i64(t0[ptime::kGrainCount]) + i64(t0[ptime::kRecrystallisedCount]);
  // For n = 5 and a = 1 the class part is 29 + 74 * 21 = 1583 words, which with the 2057 of the
  // time record makes 3640 before the grain term.
  EXPECT_EQ(state_copy_words(root, state, pw), 2057 + 22 * grains + 29 + 74 * (5 + 1 + 15));
  // Take every free word: at time 0 with a short span the answer needs no
  // trial take; later the take fails and the answer is false, no error.
  i64 at_free = 0;
  i64 n = 0;
  // Hands over the whole remaining area, with its start and length in the two arguments. Both are
  // needed again to give it back below.
  wtrest(at_free, n, pw);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(nwfree(root, state, pw), kTrue);
  t0[ptime::kTime] = 1.0;
  EXPECT_EQ(nwfree(root, state, pw), kFalse);
  EXPECT_EQ(fel1.code, 0);
  wrels(at_free, n, pw);
  // The time is still 1.0 here, so this answer also comes from the trial take, which now succeeds.
  EXPECT_EQ(nwfree(root, state, pw), kTrue);
}

TEST_F(TimeRecords, RedoneStepRestoresTheSavedStateAndItsBalance) {
  build(3, 5e-9, 2.0, {1e12, 1e12, 1e12});
  // A balanced saved state: 1 mol of A 0.9, B 0.1; the classes hold
  // j e-6 mol A and 2j e-6 mol B.
  const PrecipitationConditionView c = cond();
  c[pcond::kSystemSize] = 1.0;
  c[nth(pcond::kAlloyComposition, 1)] = 0.9;
  c[nth(pcond::kAlloyComposition, 2)] = 0.1;
  c[pcond::kTolerance] = 1e-12;
  c[pcond::kSmallestStep] = 1e-15;
  PrecipitateView(pw, lpl()[pstate::kPrecipitate])[pprec::kNucleationFlag] = 1;
  // Sums over the three classes: (1 + 2 + 3)e-6 mol of A and twice that of B. The matrix keeps the
  // rest, 1 - 18e-6 = 0.999982 mol, and its fractions are chosen so that matrix and classes
  // together give exactly 0.9 and 0.1.
  const double held_a = 6e-6, held_b = 12e-6;
  const double nm = 1.0 - held_a - held_b;
  const TimeView saved = start();
  saved[ptime::kMatrixMoles] = nm;
  saved[nth(ptime::kMatrixComposition, 1)] = (0.9 - held_a) / nm;
  saved[nth(ptime::kMatrixComposition, 2)] = (0.1 - held_b) / nm;
  saved[ptime::kStep] = 1.0;

  const i64 cs = copy_state();
  const std::vector<i64> copies = sizes(cs);
  // The step overdraws B: rejected, with the amounts already moved.
  at(copies[0])[nth(psize::kElementMoles, 2)] = 0.3;
  // A second change to the copy, which the recovery has to undo from the saved state.
  at(copies[1])[psize::kRadius] = 3e-8;
  i64 stop = 0;
  double factor = 0.0;
  massblt2(stop, root, cs, factor, Ws{}, Ws{}, Ws{}, pw);
  // The factor 0.5 marks the rejection, while an accepted step gives 0.0. It starts at 0.0 here
  // and at 1.0 in the accepted-step test, so neither expected value can be a leftover of the
  // initialisation.
  ASSERT_EQ(factor, 0.5);

  wrecover(root, state, cs, Ws{}, Ws{}, pw, Ws{});
  ASSERT_EQ(fel1.code, 0);
  const std::vector<i64> old = sizes(state);
  const std::vector<i64> now = sizes(cs);
  ASSERT_EQ(now.size(), old.size());
  double a = 0.0, b = 0.0;
  for (std::size_t j = 0; j < now.size(); ++j) {
    EXPECT_EQ(double(at(now[j])[psize::kRadius]), double(at(old[j])[psize::kRadius]));
    EXPECT_EQ(double(at(now[j])[psize::kParticles]), double(at(old[j])[psize::kParticles]));
    EXPECT_EQ(double(at(now[j])[nth(psize::kElementMoles, 2)]), double(at(old[j])[nth(psize::kElementMoles, 2)]));
    EXPECT_EQ(at(now[j])[psize::kSource], old[j]);
    a += at(now[j])[nth(psize::kElementMoles, 1)];
    b += at(now[j])[nth(psize::kElementMoles, 2)];
  }
  const TimeView working(pw, StateView(pw, cs)[pstate::kTimeRecord]);
  const double m = working[ptime::kMatrixMoles];
  // Matrix moles times fraction plus the moles held in the classes must give the alloy's amount
  // again. The system size is 1 mol, so the alloy fractions are the amounts themselves.
  EXPECT_NEAR(m * double(working[nth(ptime::kMatrixComposition, 1)]) + a, 0.9, 1e-12 * 0.9);
  EXPECT_NEAR(m * double(working[nth(ptime::kMatrixComposition, 2)]) + b, 0.1, 1e-12 * 0.1);
}

// The growth set-up clears the error of a rate it cannot obtain; a redone
// step reports it through the error state.
TEST_F(TimeRecords, RedoneStepWithoutGrowthRatesIsAnError) {
  build(3, 5e-9, 2.0, {1e12, 1e12, 1e12});
  const i64 cs = copy_state();
  // Replaces the fixture's model 9, which takes no rates, so that the redone step has to ask for
  // them.
  klass()[pclass::kGrowthModel] = 3;
  wrecover(root, state, cs, Ws{}, Ws{}, pw, Ws{});
  EXPECT_EQ(fel1.code, 2117);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "Failed to obtain growth rate!");
}

TEST_F(TimeRecords, AcceptedStepBalancesTheCopy) {
  build(3, 5e-9, 2.0, {1e12, 1e12, 1e12});
  const PrecipitationConditionView c = cond();
  c[pcond::kSystemSize] = 1.0;
  c[nth(pcond::kAlloyComposition, 1)] = 0.9;
  c[nth(pcond::kAlloyComposition, 2)] = 0.1;
  c[pcond::kTolerance] = 1e-12;
  PrecipitateView(pw, lpl()[pstate::kPrecipitate])[pprec::kNucleationFlag] = 1;
  const i64 cs = copy_state();
  // Grown classes: each from its own source, with the precipitate-side
  // composition 0.3 A, 0.7 B.
  for (const i64 k : sizes(cs)) {
    // The sources keep their radii, so the growth is the difference between copy and source. A
    // factor of 1.2 in radius is 1.728 in volume.
    at(k)[psize::kRadius] = 1.2 * double(at(k)[psize::kRadius]);
    at(k)[psize::kRate] = 1e-9;
    at(k)[nth(psize::kInterfaceComposition, 3)] = 0.3;
    at(k)[nth(psize::kInterfaceComposition, 4)] = 0.7;
  }
  i64 stop = 0;
  double factor = 1.0;
  massblt2(stop, root, cs, factor, Ws{}, Ws{}, Ws{}, pw);
  ASSERT_EQ(factor, 0.0);
  ASSERT_EQ(fel1.code, 0);
  const TimeView working(pw, StateView(pw, cs)[pstate::kTimeRecord]);
  const double m = working[ptime::kMatrixMoles];
  for (i64 e = 1; e <= 2; ++e) {
    double held = 0.0;
    for (const i64 k : sizes(cs)) held += at(k)[nth(psize::kElementMoles, e)];
    const double total = double(c[nth(pcond::kAlloyComposition, e)]);
    EXPECT_NEAR(m * double(working[nth(ptime::kMatrixComposition, e)]) + held, total, 1e-12 * total) << e;
  }
  // B grew by 0.7 of the moles gained.
  double gained = 0.0;
  for (const i64 k : sizes(cs)) {
    const double r = at(k)[psize::kRadius];
    // Dividing by 1.2 gives back the radius before growth. The volume gained per particle, times
    // 1e12 particles, divided by the molar volume, is the moles gained.
    gained += 4.18879020478639 * (std::pow(r, 3) - std::pow(r / 1.2, 3)) * 1e12 / kVm;
  }
  double b = 0.0;
  for (const i64 k : sizes(cs)) b += at(k)[nth(psize::kElementMoles, 2)];
  // The classes held 12e-6 mol of B before the step, so only the gain is shared out by the
  // composition 0.7.
  EXPECT_NEAR(b, 12e-6 + 0.7 * gained, 1e-15);
}

TEST_F(TimeRecords, FreshStartStateBehindTheSetUp) {
  // A separate workspace with three classes, so that the fixture's own state plays no part in the
  // layout checked here.
  SizeClassSetUp three;
  three.allocate(3);
  Ws w = three.pw;
  const i64 r = three.root;
  realldat(r, 3, w);
  ASSERT_EQ(fel1.code, 0);
  const i64 t = i64(RootView(w, r)[proot::kTemperatureExpression]) + 5;
  const i64 s = t + 2057;
  EXPECT_EQ(RootView(w, r)[proot::kStartTime], t);
  EXPECT_EQ(TimeView(w, t)[ptime::kStressState], s);
  i64 k = 0;
  for (const i64 l : chain<ClassState>(w, RootView(w, r)[proot::kFirstStartState])) {
    // Behind the 2057-word time record come 3 words of stress state, then one block of 103 words
    // per class: 29 for the state and 74 for its single size class. Counted from t, the states
    // start at 2060, 2163 and 2266.
    EXPECT_EQ(l, s + 3 + 103 * k);
    EXPECT_EQ(StateView(w, l)[pstate::kFirstSizeClass], l + 29);
    EXPECT_EQ(StateView(w, l)[pstate::kTimeRecord], t);
    ++k;
  }
  EXPECT_EQ(k, 3);
  const i64 last_size = s + 3 + 103 * 2 + 29;
  // The first word behind the third class block, t + 2369. The two grain records of 11 words each
  // follow at g and g + 11.
  const i64 g = s + 3 + 103 * 3;
  EXPECT_EQ(g, last_size + 74);
  EXPECT_EQ(TimeView(w, t)[ptime::kFirstGrain], g);
  EXPECT_EQ(TimeView(w, t)[ptime::kFirstRecrystallised], g + 11);
  // One free area from G + 23 to the end.
  EXPECT_EQ(w[1], g + 23);
  EXPECT_EQ(w[g + 23], 0);
  // Both ends of the area count, hence the + 1. Word 1 holds the start of the first free area and
  // word 2 the size of the workspace; an area begins with its link, 0 for the last one, and then
  // its length.
  EXPECT_EQ(w[g + 24], w[2] - (g + 23) + 1);
  EXPECT_EQ(condition_of(r, w)[pcond::kFirstTime], g + 22);
}

TEST_F(TimeRecords, InPlaceRecoveryBlanksTheExtraSizeClasses) {
  build(2, 5e-9, 2.0, {3e20, 4e20});
  cond()[pcond::kPrecipitates] = 1;
  const i64 cs = copy_state();
  // The working state moved on and gained a third size class.
  i64 added = 0;
  addlpt(root, cs, added, pw);
  ASSERT_EQ(fel1.code, 0);
  // With the count at 3, sizes() below reaches the added class too, so all three are overwritten.
  StateView(pw, cs)[pstate::kSizeClassCount] = 3;
  for (const i64 k : sizes(cs)) {
    at(k)[psize::kRadius] = 9e-9;
    at(k)[psize::kParticles] = 1.0;
    at(k)[nth(psize::kElementMoles, 1)] = 5.0;
  }
  // Set on the saved state only after the copy was made, so the working state can get this value
  // only through the recovery.
  lpl()[pstate::kMeanRadius] = 2e-9;
  trecover(root, state, cs, pw);
  const std::vector<i64> old = sizes(state);
  std::vector<i64> now;
  // Walks the chain directly, because sizes() would stop at the restored count of 2 and miss the
  // third class.
  for (const i64 k : chain<SizeClass>(pw, StateView(pw, cs)[pstate::kFirstSizeClass])) now.push_back(k);
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(StateView(pw, cs)[pstate::kSizeClassCount], 2);
  EXPECT_EQ(double(StateView(pw, cs)[pstate::kMeanRadius]), 2e-9);
  for (std::size_t j = 0; j < 2; ++j) {
    EXPECT_EQ(double(at(now[j])[psize::kRadius]), double(at(old[j])[psize::kRadius]));
    EXPECT_EQ(double(at(now[j])[psize::kParticles]), double(at(old[j])[psize::kParticles]));
    EXPECT_EQ(at(now[j])[psize::kSource], old[j]);
  }
  // The extra class is not unlinked. It stays in the chain with -1 particles, no moles and no
  // source, and the lowered count leaves it out.
  EXPECT_EQ(double(at(now[2])[psize::kParticles]), -1.0);
  EXPECT_EQ(double(at(now[2])[nth(psize::kElementMoles, 1)]), 0.0);
  EXPECT_EQ(at(now[2])[psize::kSource], 0);
}

TEST_F(TimeRecords, FreeingAnIllegalArea) {
  wfree(2, pw);
  EXPECT_EQ(fel1.code, 1018);
  // Without this reset the second check would pass on the error left by the first call.
  reserr();
  wfree(pw[2], pw);
  EXPECT_EQ(fel1.code, 1018);
}

TEST_F(TimeRecords, FailedStepMakesTheSourceNewestAgain) {
  build(2, 5e-9, 2.0);
  const i64 t0 = lpl()[pstate::kTimeRecord];
  const i64 c = copy_state();
  // This call is given the failed copy itself, whereas deltime is given the state that is to
  // remain. The result must be the same: the source is the newest state, with no forward links
  // left.
  delastim(root, c, pw);
  EXPECT_EQ(cond()[pcond::kNewestState], state);
  EXPECT_EQ(cond()[pcond::kNewestTime], t0);
  EXPECT_EQ(TimeView(pw, t0)[ptime::kNext], 0);
  EXPECT_EQ(lpl()[pstate::kNewerCopy], 0);
  EXPECT_EQ(at(sizes(state)[0])[psize::kNewerCopy], 0);
}

}  // namespace
}  // namespace vn::testing
