// Records of the diffusion workspace: taking and releasing with the size in
// word 0, the chain release, and the deletion of a whole time-step tree
// that gives back exactly the space it took.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"
#include "rez/data/data.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3457;

class DiffusionRecords : public ::testing::Test {
 protected:
  static constexpr i64 kWords = 20'000;
  void SetUp() override {
    saved_ = sgteio;
    set_output_unit(kOut);
    set_error_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    reserr();
    words_.assign(kWords + 1, 0);
    iw = Ws(words_.data());
    winit(kWords, dws::kHeaderWords, iw);
    rez_words_.assign(100, 0);
    rez = Ws(rez_words_.data());
    rez[rezh::kSpeciesCount] = 4;
  }
  void TearDown() override {
    capture_.reset();
    sgteio = saved_;
    reserr();
  }
  // Words on the free list.
  i64 free_words() {
    i64 total = 0;
    for (i64 k = iw[1]; k > 0 && k < kWords; k = iw[k]) total += iw[k + 1];
    return total;
  }
  i64 take(i64 n) {
    i64 l = 0;
    dtake(l, n, iw);
    EXPECT_GT(l, 0);
    return l;
  }
  // A chain of `count` n-word records hung on the word at index `link`.
  void chain(i64 link, i64 n, i64 count) {
    for (i64 i = 0; i < count; ++i) {
      const i64 r = take(n);
      iw[link] = r;
      link = r + 1;
    }
  }
  // An array of n values with its count in word 1 (count+2 words).
  i64 counted(i64 count) {
    const i64 r = take(count + 2);
    counted_ints(iw, r).count() = count;
    return r;
  }
  // An area taken straight from the workspace manager.
  i64 area(i64 n) {
    i64 a = 0;
    wtake(a, n, iw);
    return a;
  }
  std::string out() { return capture_->text(); }
  static i64 code() { return fel1.code; }
  static std::string message() { return std::string(trim_blanks(fel2.message)); }

  std::vector<i64> words_;
  std::vector<i64> rez_words_;
  Ws iw;
  Ws rez;
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(DiffusionRecords, NewRecordIsZeroButItsSizeAndAWrongSizeIsRefused) {
  const i64 before = free_words();
  // Dirty words are zero again when taken.
  const i64 first = take(12);
  for (i64 k = 1; k < 12; ++k) iw[first + k] = 77;
  drels(first, 12, iw);
  const i64 l = take(12);
  EXPECT_EQ(iw[l], 12);
  for (i64 k = 1; k < 12; ++k) EXPECT_EQ(iw[l + k], 0) << k;

  drels(l, 11, iw);
  EXPECT_EQ(code(), kFatalStopCode);
  EXPECT_EQ(message(), " FATAL ERROR IN DRELS");
  const std::string text = out();
  EXPECT_TRUE(has(text, " *** ERROR  1234 IN DRELS: INCORRECT SIZE OF RECORD " +
                            std::to_string(l) + " 11")) << text;
  EXPECT_TRUE(has(text, " DSTOP:  FATAL ERROR IN DRELS")) << text;
  EXPECT_EQ(iw[l], 12);  // nothing released
  EXPECT_EQ(free_words(), before - 12);
  reserr();
  drels(l, 12, iw);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(free_words(), before);
}

TEST_F(DiffusionRecords, ChainRelease) {
  const i64 before = free_words();
  i64 none = 0;
  delrec(none, 5, 1, iw);
  EXPECT_EQ(none, 0);
  EXPECT_EQ(free_words(), before);

  i64 head = 0;
  i64 link = 0;
  std::vector<i64> records;
  for (int i = 0; i < 3; ++i) records.push_back(take(5));
  iw[records[0] + 1] = records[1];
  iw[records[1] + 1] = records[2];
  // K below 0: the first record only.
  head = records[0];
  delrec(head, 5, -1, iw);
  EXPECT_EQ(head, 0);
  EXPECT_EQ(free_words(), before - 10);
  // Linked through word 3 instead of word 1.
  iw[records[1] + 1] = 0;
  iw[records[1] + 3] = records[2];
  link = records[1];
  delrec(link, 5, 3, iw);
  EXPECT_EQ(link, 0);
  EXPECT_EQ(free_words(), before);
  EXPECT_EQ(code(), 0);
}

TEST_F(DiffusionRecords, FullWorkspaceIsTheFatalStopWithNoRecord) {
  const i64 first = iw[1];
  const i64 size = iw[2];
  i64 l = 0;
  dtake(l, kWords, iw);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(code(), kFatalStopCode);
  EXPECT_EQ(message(), " FATAL ERROR IN DTAKE");
  const std::string text = out();
  EXPECT_TRUE(has(text, "NO SPACE AVAILABLE")) << text;
  EXPECT_TRUE(has(text, " DTAKE a:")) << text;
  EXPECT_TRUE(has(text, " DTAKE b:")) << text;
  EXPECT_TRUE(has(text, " DSTOP:  FATAL ERROR IN DTAKE")) << text;
  EXPECT_EQ(iw[1], first);
  EXPECT_EQ(iw[2], size);
}

TEST_F(DiffusionRecords, ConditionArraysResizeAndRelease) {
  const i64 before = free_words();
  const i64 lb = take(condrec::kWords);
  struct Case {
    i64 m;
    i64 per_entry;
    i64 texts;
  };
  // A record of no entries still gets two-word arrays.
  for (const Case c : {Case{0, 2, 7}, Case{3, 4, 19}, Case{1, 2, 7}}) {
    dnwbnd(lb, c.m, 6, iw);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(iw[lb + condrec::kType], 6);
    EXPECT_EQ(iw[lb + condrec::kCount], c.m);
    for (const i64 word : {3, 4, 5, 6, 7, 8, 9}) {
      ASSERT_GT(iw[lb + word], 0);
      EXPECT_EQ(iw[iw[lb + word]], c.per_entry) << c.m << " word " << word;
      EXPECT_EQ(iw[iw[lb + word] + 1], 0);
    }
    EXPECT_EQ(iw[iw[lb + condrec::kTexts]], c.texts);
  }
  ddldnb(lb, iw);
  for (i64 word = 3; word <= 10; ++word) EXPECT_EQ(iw[lb + word], 0);
  drels(lb, condrec::kWords, iw);
  EXPECT_EQ(free_words(), before);
  EXPECT_EQ(code(), 0);
}

TEST_F(DiffusionRecords, PearliteRecordGoesOnce) {
  const i64 before = free_words();
  const i64 region = take(regrec::kWords);
  const i64 p = take(pearlite::kWords);
  iw[region + regrec::kPearlite] = p;
  for (const i64 word : {pearlite::kFirst, pearlite::kSecond}) {
    const i64 r = take(5);
    iw[r + pearlsv::kUnknowns] = 2;  // its size is this count plus 3
    iw[p + word] = r;
  }
  chain(p + pearlite::kChain, pearlite::kChainWords, 2);
  peadel(region, iw);
  EXPECT_EQ(iw[region + regrec::kPearlite], 0);
  EXPECT_EQ(free_words(), before - regrec::kWords);
  peadel(region, iw);
  EXPECT_EQ(free_words(), before - regrec::kWords);
  EXPECT_EQ(code(), 0);
  peadel(0, iw);
  EXPECT_EQ(code(), 100);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "PEADEL");
  EXPECT_EQ(message(), "ILLEGAL LRG RECORD POINTER");
  EXPECT_EQ(out(), "");  // silent
}

// A time step with every record kind of the tree: starting values, a cell
// with a driving-force record, a region link with an interface phase
// record and potentials, a region with two lamellar copies of one phase
// record that share their short element records, its pearlite record,
// grid, range chain and all the phase record's arrays, and the last link.
TEST_F(DiffusionRecords, DeletingATimeStepGivesBackExactlyWhatItTook) {
  const i64 start = iw[1];
  const i64 before = free_words();
  const i64 npt = 3;
  const i64 nsp = rez[rezh::kSpeciesCount];

  const i64 ts = take(tsrec::kWords);
  const i64 x = take(startrec::kWords);
  iw[ts + tsrec::kStartValues] = x;
  chain(x + startrec::kInterfaces, startrec::kInterfaceWords, 2);
  chain(x + startrec::kPotentials, startrec::kPotentialWords, 1);
  chain(x + startrec::kCellBoundaries, startrec::kCellBoundaryWords, 1);
  chain(x + startrec::kOuterBoundaries, startrec::kOuterBoundaryWords, 1);

  const i64 cell = take(cellrec::kWords);
  iw[ts + tsrec::kFirstCell] = cell;
  const i64 df = take(dfrec::kWords);
  iw[cell + cellrec::kDrivingForces] = df;
  iw[df + dfrec::kArea] = area(5);
  iw[df + dfrec::kAreaSize] = 5;
  iw[df + dfrec::kCondition] = take(condrec::kWords);
  dnwbnd(iw[df + dfrec::kCondition], 2, 1, iw);

  const i64 link1 = take(linkrec::kWords);
  const i64 link2 = take(linkrec::kWords);
  iw[cell + cellrec::kFirstLink] = link1;
  iw[link1 + 1] = link2;
  const i64 interface_phase = take(phrec::kWords);
  iw[interface_phase + phrec::kLowerStartConstitution] = counted(2);
  iw[link1 + linkrec::kInterfacePhases] = interface_phase;
  chain(link1 + linkrec::kPotentials, linkrec::kPotentialWords, 2);

  const i64 region = take(regrec::kWords);
  iw[link1 + linkrec::kRegion] = region;
  iw[region + regrec::kPoints] = npt;
  iw[region + regrec::kGrid] = take(npt + 1);
  chain(region + regrec::kMatrixFunction, rangerec::kWords, 2);
  const i64 p = take(pearlite::kWords);
  iw[region + regrec::kPearlite] = p;
  iw[p + pearlite::kFirst] = take(4);
  iw[iw[p + pearlite::kFirst] + 2] = 1;
  chain(p + pearlite::kChain, pearlite::kChainWords, 1);

  const i64 shared_before = free_words();
  i64 shared = 0;
  for (int i = 0; i < 3; ++i) {
    const i64 r = take(shortel::kWords);
    iw[r + shortel::kNext] = shared;
    shared = r;
  }
  const i64 shared_words = shared_before - free_words();
  i64 next = 0;
  for (int copy = 0; copy < 2; ++copy) {
    const i64 lap = take(phrec::kWords);
    iw[lap + phrec::kNext] = next;
    next = lap;
    iw[lap + phrec::kType] = phrec::kLamellar;
    iw[lap + phrec::kSpeciesRecord] = take(nsp + 3);
    iw[lap + phrec::kVolumeFractions] = take(npt + 1);
    iw[lap + phrec::kLamellaThicknesses] = take(npt + 1);
    const i64 y = take(2 * npt + 2);
    iw[y + yfarr::kPerPoint] = 2;
    iw[lap + phrec::kSiteFractions] = y;
    chain(lap + phrec::kSites, siterec::kWords, 2);
    chain(lap + phrec::kElements, elrec::kWords, 2);
    iw[lap + phrec::kCondition] = take(condrec::kWords);
    dnwbnd(iw[lap + phrec::kCondition], 0, 2, iw);
    iw[lap + phrec::kLowerStartConstitution] = counted(3);
    iw[lap + phrec::kUpperStartConstitution] = counted(0);
    iw[lap + phrec::kGrainBoundary] = take(gbrec::kWords);
    iw[lap + phrec::kArea] = area(4);
    iw[lap + phrec::kAreaSize] = 4;
    iw[lap + phrec::kShortElements] = shared;
  }
  iw[region + regrec::kFirstPhase] = next;
  ASSERT_EQ(code(), 0) << message();
  ASSERT_LT(free_words(), before);

  delets(ts, iw, rez);
  ASSERT_EQ(code(), 0) << message() << out();
  // Only the shared short element records stay.
  EXPECT_EQ(free_words(), before - shared_words);
  EXPECT_EQ(iw[shared], shortel::kWords);
  delrec(shared, shortel::kWords, 1, iw);
  EXPECT_EQ(free_words(), before);
  EXPECT_EQ(iw[1], start);
  EXPECT_EQ(code(), 0);
}

}  // namespace
}  // namespace vn::testing
