// The copy of a time step: a step holding every kind of sub-record is
// copied into records of its own (site records relocated, expressions
// recompiled, pearlite records copied once with shared anchors), and
// releasing either step leaves the other whole; the region-name list.
#include <set>
#include <string>
#include <vector>

#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "support/expressions.hpp"
#include "support/packed_text.hpp"

namespace vn::testing {
namespace {

// Sum of the free areas of a workspace.
i64 free_words(Ws w) {
  // Word 1 heads the chain of free areas; each area holds the link to the next in its first word
  // and its size in the second. Only the sum is compared, so a release may split or merge areas
  // without failing a test.
  i64 sum = 0;
  for (i64 k = w[1]; k > 0; k = w[k]) sum += w[k + 1];
  return sum;
}

// Fixture whose step carries optional sub-records besides the basic cell, region and phase. Tests
// that need a step without them use OneRegionRun directly.
class TimestepCopy : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this return enrich
    // would write through record indices that were never set.
    if (HasFatalFailure()) return;
    enrich();
  }

  // Values go in from word 1, because word 0 holds the record length. In chained records the first
  // value is therefore the link to the next record, and 0 ends the chain.
  i64 words(i64 n, std::vector<i64> values = {}) {
    const i64 r = take(n);
    for (std::size_t k = 0; k < values.size(); ++k) iw()[r + 1 + static_cast<i64>(k)] = values[k];
    return r;
  }
  // Returns the root of the compiled tree. The order of names fixes the order in which evalf later
  // expects the variable values.
  i64 compile(const std::string& text, std::vector<std::string> names) {
    std::vector<i64> addresses(names.size(), 0);
    i64 pos = 1, root = 0, used = 0;
    putfun(text, pos, static_cast<i64>(names.size()), names, addresses, root, used, iw());
    EXPECT_EQ(fel1.code, 0) << message();
    return root;
  }
  i64 area(std::vector<double> values) {
    i64 a = 0;
    // Unlike a record from take, this area has no length word: values start at offset 0 and the
    // caller stores the count separately. At least two words are taken even for one value, as a
    // free area needs two for its link and size.
    wtake(a, std::max<std::size_t>(values.size(), 2), iw());
    for (std::size_t k = 0; k < values.size(); ++k) storr1(iw()[a + static_cast<i64>(k)], values[k]);
    return a;
  }
  i64 condition(i64 n, i64 type) {
    const i64 b = take(condrec::kWords);
    // dnwbnd has to run first, since the element and text arrays filled below are reached through
    // pointers it sets in the record.
    dnwbnd(b, n, type, iw());
    for (i64 k = 1; k <= n; ++k) iw()[iw()[b + condrec::kElements] + k] = 10 + k;
    storc(6, iw().at(iw()[b + condrec::kTexts] + 1), "X(B);0");
    return b;
  }

  // Adds to the fixture's step what the simulation and the console hang on
  // it: saved start values, inactive regions, an inactive phase, the phase
  // record's arrays and functions, a matrix function and a pearlite phase.
  void enrich() {
    const Ws w = iw();
    const i64 sv = take(startrec::kWords);
    w[lts_ + tsrec::kStartValues] = sv;
    // The inner record is built first and becomes the successor of the outer one, so the chain
    // reads 72, then 71. The descending numbers let the test notice a copy that reverses it.
    w[sv + startrec::kInterfaces] = words(7, {words(7, {0, 71}), 72});
    w[sv + startrec::kCellBoundaries] = words(5, {0, 51});
    const i64 inactive1 = words(dfrec::kWords);
    const i64 inactive2 = words(dfrec::kWords);
    w[inactive1 + 1] = inactive2;
    w[cell_ + cellrec::kDrivingForces] = inactive1;
    w[inactive1 + dfrec::kArea] = area({0.5, 0.25, 0.125});
    w[inactive1 + dfrec::kAreaSize] = 3;
    w[inactive1 + dfrec::kCondition] = condition(2, 2);
    w[inactive2 + dfrec::kArea] = area({9.0});
    w[inactive2 + dfrec::kAreaSize] = 0;  // an empty area that still has a pointer
    inactive_phase_ = words(phrec::kWords);
    w[links_[1] + linkrec::kInterfacePhases] = inactive_phase_;
    w[inactive_phase_ + phrec::kCondition] = condition(1, 5);
    // 777 is only a marker: this phase gets no site-fraction array here, and the test expects the
    // word to arrive in the copy unchanged instead of being relocated.
    w[inactive_phase_ + phrec::kSites] = words(siterec::kWords, {0, 3, 1, 777});
    w[links_[0] + linkrec::kPotentials] = words(linkrec::kPotentialWords, {0, 2});
    const i64 lap = lap_;
    w[lap + phrec::kSpeciesRecord] = words(rez()[rezh::kSpeciesCount] + 3, {4});
    w[lap + phrec::kVolumeFractions] = words(kRegionPoints + 1, {1});
    w[lap + phrec::kLamellaThicknesses] = words(kRegionPoints + 1, {13});
    w[lap + phrec::kLowerStartConstitution] = words(2 + 2, {2, 5, 6});
    w[lap + phrec::kUpperStartConstitution] = words(1 + 2, {1, 6});
    w[lap + phrec::kArea] = area({1.5, 2.5});
    w[lap + phrec::kAreaSize] = 2;
    const i64 gb = words(gbrec::kWords);
    w[lap + phrec::kGrainBoundary] = gb;
    w[gb + gbrec::kGrainSize] = compile("1E-6+2E-9*TIME;", {"T", "P", "TIME"});
    w[gb + gbrec::kDislocations] = compile("T*P;", {"T", "P", "TIME"});
    const i64 range = words(rangerec::kWords);
    w[region_ + regrec::kMatrixFunction] = range;
    // The unequal factors make the variable order visible: with L7L1 = 3 and V7V1 = 5 the result
    // is 2 * 5 + 3 = 13, while swapped values would give 11.
    w[range + rangerec::kTree] = compile("2*V7V1+L7L1;", {"L7L1", "V7V1"});
    // A lamella phase after the matrix phase, and the region's pearlite
    // record with two element-model records and one start-value record.
    lamella_ = words(phrec::kWords);
    w[lamella_ + phrec::kType] = phrec::kLamellar;
    w[lap + phrec::kNext] = lamella_;
    pearlite_ = take(pearlite::kWords);
    w[region_ + regrec::kPearlite] = pearlite_;
    w[pearlite_ + pearlite::kChain] = words(17, {words(17, {0, 2}), 1});
    w[pearlite_ + pearlite::kFirst] = words(4 + 3, {0, 4, 41, 42, 43, 44});
    // The anchors get plain numbers (9253, 9254 and 9257) that the copy must repeat as they are,
    // not replace by records of its own.
    for (const i64 anchor : {253, 254, 257}) w[pearlite_ + anchor] = 9000 + anchor;
    ASSERT_EQ(fel1.code, 0) << message();
  }
  // Follows the first cell, its first link and that link's region to the region's first phase. In
  // this fixture that is the matrix phase, as the lamella phase is chained behind it.
  static i64 phase_of(i64 lts) {
    const Ws w = iw();
    const i64 link = w[w[lts + tsrec::kFirstCell] + cellrec::kFirstLink];
    return w[w[link + linkrec::kRegion] + regrec::kFirstPhase];
  }
  static i64 region_of(i64 lts) {
    const Ws w = iw();
    return w[w[w[lts + tsrec::kFirstCell] + cellrec::kFirstLink] + linkrec::kRegion];
  }

  i64 inactive_phase_ = 0, lamella_ = 0, pearlite_ = 0;
};

TEST_F(TimestepCopy, EverySubRecordIsDuplicated) {
  const Ws w = iw();
  dtcopy(lts_, w, rez());
  ASSERT_EQ(fel1.code, 0) << message();
  const i64 n = w[lts_ + 1];
  ASSERT_GT(n, 0);
  EXPECT_EQ(w[n + 1], 0);
  EXPECT_EQ(w[n + tsrec::kCells], 1);

  // Pointer words of the copy name records of its own with the same words.
  auto same_words = [&](i64 a, i64 b) {
    // A failed ASSERT here leaves only the lambda, and the test goes on. The comparison suits
    // records without pointers to copied records, because such pointers must differ between the
    // two steps.
    ASSERT_NE(a, b);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_EQ(w[a], w[b]);
    for (i64 k = 1; k < w[a]; ++k) EXPECT_EQ(w[a + k], w[b + k]) << k;
  };
  const i64 sv = w[lts_ + tsrec::kStartValues], nsv = w[n + tsrec::kStartValues];
  ASSERT_NE(nsv, sv);
  const i64 e1 = w[nsv + startrec::kInterfaces];
  ASSERT_GT(e1, 0);
  EXPECT_NE(e1, w[sv + startrec::kInterfaces]);
  EXPECT_EQ(w[e1 + 2], 72);
  EXPECT_EQ(w[w[e1 + 1] + 2], 71);  // the chain keeps its order
  EXPECT_EQ(w[w[e1 + 1] + 1], 0);
  EXPECT_EQ(w[w[nsv + startrec::kCellBoundaries] + 2], 51);
  EXPECT_EQ(w[nsv + startrec::kPotentials], 0);

  const i64 cell = w[n + tsrec::kFirstCell];
  ASSERT_NE(cell, cell_);
  const i64 in1 = w[cell + cellrec::kDrivingForces];
  ASSERT_GT(in1, 0);
  const i64 old_in1 = w[cell_ + cellrec::kDrivingForces];
  ASSERT_NE(in1, old_in1);
  ASSERT_NE(w[in1 + dfrec::kArea], w[old_in1 + dfrec::kArea]);
  // The last of the three values is read, so a copy that stopped short of the stored area size
  // would show.
  EXPECT_EQ(loadr1(w[w[in1 + dfrec::kArea] + 2]), 0.125);
  const i64 b = w[in1 + dfrec::kCondition], old_b = w[old_in1 + dfrec::kCondition];
  for (const i64 word : {condrec::kElements, condrec::kTexts, condrec::kValues, condrec::kExtra}) {
    same_words(w[b + word], w[old_b + word]);
  }
  // An area of length 0 is not carried into the copy.
  const i64 in2 = w[in1 + 1];
  EXPECT_EQ(w[in2 + dfrec::kArea], 0);
  EXPECT_EQ(w[in2 + dfrec::kAreaSize], 0);

  const i64 l1 = w[cell + cellrec::kFirstLink];
  const i64 l2 = w[l1 + 1];
  EXPECT_NE(l1, links_[0]);
  EXPECT_EQ(w[l2 + 1], 0);
  same_words(w[l1 + linkrec::kPotentials], w[links_[0] + linkrec::kPotentials]);
  const i64 ip = w[l2 + linkrec::kInterfacePhases];
  same_words(w[ip + phrec::kSites], w[inactive_phase_ + phrec::kSites]);
  same_words(w[w[ip + phrec::kCondition] + condrec::kTexts],
             w[w[inactive_phase_ + phrec::kCondition] + condrec::kTexts]);

  const i64 p = phase_of(n);
  ASSERT_NE(p, lap_);
  for (const i64 word :
       {phrec::kSpeciesRecord, phrec::kVolumeFractions, phrec::kLamellaThicknesses,
        phrec::kSiteFractions, phrec::kLowerStartConstitution, phrec::kUpperStartConstitution}) {
    same_words(w[p + word], w[lap_ + word]);
  }
  // Both steps name the same record, so releasing one of them must not free it while the other
  // still stands.
  EXPECT_EQ(w[p + phrec::kShortElements], w[lap_ + phrec::kShortElements]);  // shared
  EXPECT_EQ(loadr1(w[w[p + phrec::kArea] + 1]), 2.5);
  // Element and site records: the site records point to the same
  // constituent and point of the new site-fraction array.
  std::vector<i64> old_elements, new_elements;
  for (i64 e = w[lap_ + phrec::kElements]; e > 0; e = w[e + 1]) old_elements.push_back(w[e + elrec::kElement]);
  for (i64 e = w[p + phrec::kElements]; e > 0; e = w[e + 1]) new_elements.push_back(w[e + elrec::kElement]);
  EXPECT_EQ(new_elements, old_elements);
  EXPECT_FALSE(new_elements.empty());
  const i64 ya = w[lap_ + phrec::kSiteFractions], yn = w[p + phrec::kSiteFractions];
  i64 sites = 0;
  for (i64 s = w[p + phrec::kSites], o = w[lap_ + phrec::kSites]; s > 0; s = w[s + 1], o = w[o + 1]) {
    ++sites;
    ASSERT_GT(o, 0);
    EXPECT_NE(s, o);
    // Each index is compared relative to its own array. An index copied without relocation would
    // still point into the old step's array and fail here, although the values read through it
    // would be equal.
    EXPECT_EQ(w[s + siterec::kValueIndex] - yn, w[o + siterec::kValueIndex] - ya);
    EXPECT_EQ(loadr(w[s + siterec::kValueIndex] + 60, w), loadr(w[o + siterec::kValueIndex] + 60, w));
  }
  EXPECT_EQ(sites, 2);
  EXPECT_EQ(profile(n), profile(lts_));
  EXPECT_EQ(grid(n), grid(lts_));
  EXPECT_NE(w[region_of(n) + regrec::kGrid], w[region_ + regrec::kGrid]);

  // Functions are trees of their own with the same values.
  const i64 gb = w[p + phrec::kGrainBoundary], old_gb = w[lap_ + phrec::kGrainBoundary];
  ASSERT_NE(gb, old_gb);
  const std::vector<double> tpt = {1000.0, 1e5, 300.0};
  for (const i64 word : {gbrec::kGrainSize, gbrec::kDislocations}) {
    ASSERT_NE(w[gb + word], w[old_gb + word]);
    EXPECT_DOUBLE_EQ(evalf(w[gb + word], tpt, w), evalf(w[old_gb + word], tpt, w));
  }
  // At TIME = 300 the expression gives 1e-6 + 6e-7 = 1.6e-6.
  EXPECT_DOUBLE_EQ(evalf(w[gb + gbrec::kGrainSize], tpt, w), 1e-6 + 2e-9 * 300.0);
  const i64 range = w[region_of(n) + regrec::kMatrixFunction];
  const i64 old_range = w[region_ + regrec::kMatrixFunction];
  ASSERT_NE(range, old_range);
  const std::vector<double> lv = {3.0, 5.0};
  EXPECT_DOUBLE_EQ(evalf(w[range + rangerec::kTree], lv, w), 13.0);

  // The pearlite records: one copy, its chain in order, anchors shared;
  // a change of the copy leaves the old step's records.
  const i64 pe = w[region_of(n) + regrec::kPearlite];
  ASSERT_GT(pe, 0);
  ASSERT_NE(pe, pearlite_);
  for (const i64 anchor : {253, 254, 257}) EXPECT_EQ(w[pe + anchor], w[pearlite_ + anchor]);
  const i64 m1 = w[pe + pearlite::kChain];
  ASSERT_NE(m1, w[pearlite_ + pearlite::kChain]);
  EXPECT_EQ(w[m1 + 2], 1);
  EXPECT_EQ(w[w[m1 + 1] + 2], 2);
  EXPECT_EQ(w[w[m1 + 1] + 1], 0);
  same_words(w[pe + pearlite::kFirst], w[pearlite_ + pearlite::kFirst]);
  EXPECT_EQ(w[pe + pearlite::kSecond], 0);
  // Writing into the copy and reading the old records again proves that the words are separate;
  // equal contents alone would not.
  w[m1 + 2] = 99;
  w[w[pe + pearlite::kFirst] + 3] = 0;
  EXPECT_EQ(w[w[pearlite_ + pearlite::kChain] + 2], 1);
  EXPECT_EQ(w[w[pearlite_ + pearlite::kFirst] + 3], 41);
}

TEST_F(TimestepCopy, ReleasingEitherStepLeavesTheOther) {
  const Ws w = iw();
  const i64 before = free_words(w);
  const std::vector<double> u = profile(lts_);
  // Released copy: everything it took comes back and the old step stands.
  dtcopy(lts_, w, rez());
  ASSERT_EQ(fel1.code, 0) << message();
  i64 n = w[lts_ + tsrec::kNext];
  // The index of the copy is saved before the link is cleared, so the old step no longer names the
  // copy when delets frees it.
  w[lts_ + tsrec::kNext] = 0;
  delets(n, w, rez());
  ASSERT_EQ(fel1.code, 0) << message();
  // A smaller sum would mean that words of the copy were left behind, a larger one that words of
  // the old step were freed with it.
  EXPECT_EQ(free_words(w), before);
  EXPECT_EQ(profile(lts_), u);
  const i64 gb = w[lap_ + phrec::kGrainBoundary];
  EXPECT_DOUBLE_EQ(evalf(w[gb + gbrec::kGrainSize], std::vector<double>{1, 1, 0}, w), 1e-6);

  // Released original: the copy stands and can itself be copied and
  // released.
  dtcopy(lts_, w, rez());
  n = w[lts_ + 1];
  // The chain head moves to the copy before the original goes, otherwise it would name a released
  // record. From here on lts_, lap_ and region_ are stale, and lookups must go through phase_of(n)
  // and region_of(n).
  w[dws::kFirstTimeStep] = n;
  delets(lts_, w, rez());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(profile(n), u);
  const i64 p = phase_of(n);
  EXPECT_DOUBLE_EQ(evalf(w[w[p + phrec::kGrainBoundary] + gbrec::kDislocations],
                         std::vector<double>{2, 3, 0}, w),
                   6.0);
  EXPECT_DOUBLE_EQ(evalf(w[w[region_of(n) + regrec::kMatrixFunction] + rangerec::kTree],
                         std::vector<double>{1, 1}, w),
                   3.0);
  // The level is measured anew because the original's words have been freed by now, so the earlier
  // figure no longer applies.
  const i64 mid = free_words(w);
  dtcopy(n, w, rez());
  const i64 m = w[n + tsrec::kNext];
  w[n + tsrec::kNext] = 0;
  delets(m, w, rez());
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(free_words(w), mid);
}

TEST_F(OneRegionRun, CopyOfAnEmptyStep) {
  const Ws w = iw();
  // A step without cells or start values: the zero pointers must stay zero in the copy, while the
  // time is carried over.
  const i64 empty = take(tsrec::kWords);
  storr(empty + tsrec::kTime, w, 5.0);
  dtcopy(empty, w, rez());
  const i64 n = w[empty + 1];
  ASSERT_GT(n, 0);
  EXPECT_EQ(w[n + tsrec::kFirstCell], 0);
  EXPECT_EQ(w[n + tsrec::kStartValues], 0);
  EXPECT_EQ(loadr(n + tsrec::kTime, w), 5.0);
}

TEST_F(OneRegionRun, RegionNameList) {
  const Ws w = iw();
  dalorn(1, 0, w);
  dalorn(1, links_[1], w);  // the closing link has no region
  EXPECT_EQ(w[dws::kRegionNames], 0);
  // The same region is entered twice under different numbers. Both entries must appear, in call
  // order, each with its link in word 1, its number in word 2 and the 24-character name from word
  // 3.
  dalorn(3, links_[0], w);
  dalorn(4, links_[0], w);
  const i64 e1 = w[dws::kRegionNames];
  ASSERT_GT(e1, 0);
  const i64 e2 = w[e1 + 1];
  ASSERT_GT(e2, 0);
  EXPECT_EQ(w[e2 + 1], 0);
  EXPECT_EQ(w[e1 + 2], 3);
  EXPECT_EQ(w[e2 + 2], 4);
  EXPECT_EQ(trim_blanks(loadc(24, w.at(e2 + 3))), "ALPHA");
}

TEST_F(OneRegionRun, PearliteCopyRefusesMissingRecords) {
  const Ws w = iw();
  const i64 other = take(regrec::kWords);
  struct Case {
    i64 from, to;
    const char* message;
  };
  // The cases fail at the source region, the target region and the source's pearlite record in
  // turn. The third needs the plain OneRegionRun fixture, since TimestepCopy gives region_ a
  // pearlite record.
  for (const Case& c : {Case{0, other, "ILLEGAL LRG RECORD POINTER"},
                        Case{region_, -1, "ILLEGAL NRG RECORD POINTER"},
                        Case{region_, other, "ILLEGAL LPE RECORD POINTER"}}) {
    // Clearing the error first keeps the code of one case from satisfying the check of the next.
    reserr();
    peacop(c.from, c.to, w);
    EXPECT_EQ(fel1.code, 100) << c.message;
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(w[other + regrec::kPearlite], 0);
  }
  reserr();
}

}  // namespace
}  // namespace vn::testing
