// Deleting one region of a cell: its phases go on as inactive phases of
// the region above (or are released), or the region becomes the inactive-
// region entry of its name. The caller has linked the neighbours around
// the record; nothing the region held may be lost from the workspace.
#include <string>
#include <vector>

#include "diffusion/classic/region_records.hpp"
#include "diffusion/classic/region_records_fixture.hpp"
#include "support/error_state.hpp"

namespace vn::testing {
namespace {

// Sum of the free areas of a workspace.
i64 free_words(Ws w) {
  i64 sum = 0;
  for (i64 k = w[1]; k > 0; k = w[k]) sum += w[k + 1];
  return sum;
}

constexpr i64 kPoints = 4;
constexpr i64 kConstituents = 3;

class RegionRemoval : public RegionRecords {
 protected:
  void SetUp() override {
    RegionRecords::SetUp();
    if (HasFatalFailure()) return;
    storr(main() + mainrec::kDefaultDrivingForce, iw(), 0.01);
    // The cell's lower boundary record, with one condition text.
    pair_ = take(glist::kBoundaryWords);
    lower_ = text_condition({"ACTIVITY(A)=1"});
    iw()[pair_ + glist::kLower] = lower_;
    const i64 entry = take(glist::kWords);
    iw()[entry + glist::kKey] = iw()[cell_ + cellrec::kNumber];
    iw()[entry + glist::kBoundaries] = pair_;
    iw()[entry + glist::kNext] = iw()[dws::kGlobalList];
    iw()[dws::kGlobalList] = entry;
    free_before_ = free_words(iw());
    lowest_ = lowest_region("GONE");
  }

  // A region link in front of the cell's first one, at position -5, with
  // a four-point region of ALPHA holding everything a phase holds per
  // point; the cell's indices and its record count follow.
  i64 lowest_region(const std::string& region_name) {
    const Ws w = iw();
    const i64 link = take(linkrec::kWords);
    storr(link + linkrec::kPosition, w, -5.0);
    w[link + linkrec::kNext] = w[cell_ + cellrec::kFirstLink];
    w[cell_ + cellrec::kFirstLink] = link;
    i64 k = 1;
    for (const i64 l : chain()) w[l + linkrec::kBoundary] = k++;
    w[cell_ + cellrec::kLastBoundary] = k - 1;
    const i64 d = region(5.0, kPoints);
    name(d, region_name);
    w[link + linkrec::kRegion] = d;
    phase_ = w[d + regrec::kFirstPhase];
    const i64 y = take(kPoints * kConstituents + 2);
    w[y + kArrayCount] = kConstituents;
    w[phase_ + phrec::kSiteFractions] = y;
    w[phase_ + phrec::kVolumeFractions] = take(kPoints + 1);
    w[phase_ + phrec::kLamellaThicknesses] = take(kPoints + 1);
    const i64 aux = take(3);
    w[aux + kArrayCount] = 1;
    w[phase_ + phrec::kLowerStartConstitution] = aux;
    const i64 site = take(siterec::kWords);
    w[site + siterec::kValueIndex] = y + 2;
    w[phase_ + phrec::kSites] = site;
    // Elements: B dependent, then the vacancy-free C independent.
    for (const auto& [el, role] : {std::pair<i64, i64>{b_, 0}, {c_, 1}}) {
      const i64 e = take(elrec::kWords);
      w[e + elrec::kElement] = el;
      w[e + elrec::kRole] = role;
      append_record(w, phase_ + phrec::kElements, e);
    }
    return link;
  }

  // Unlinks the lowest region as the caller does and deletes it.
  bool remove_lowest(bool drop) {
    iw()[cell_ + cellrec::kFirstLink] = LinkView(iw(), lowest_).next();
    i64 nrec = iw()[cell_ + cellrec::kLastBoundary];
    const bool left = delint(cell_, lowest_, nrec, drop, iw(), rez());
    EXPECT_EQ(nrec, iw()[cell_ + cellrec::kLastBoundary]);
    EXPECT_EQ(fel1.code, 0) << message();
    return left;
  }

  std::vector<i64> inactive_of(i64 link) const {
    std::vector<i64> out;
    for (i64 p = iw()[link + linkrec::kInterfacePhases]; p > 0; p = iw()[p + phrec::kNext])
      out.push_back(p);
    return out;
  }
  static std::string first_text(i64 lb) {
    return std::string(trim_blanks(loadc(48, iw().at(iw()[lb + condrec::kTexts] + 1))));
  }

  i64 pair_ = 0, lower_ = 0, lowest_ = 0, phase_ = 0;
  i64 free_before_ = 0;
};

TEST_F(RegionRemoval, KeptPhasesBecomeInactivePhasesOfTheRegionAbove) {
  // One inactive phase waits at the deleted region's lower interface with
  // a threshold of its own; it moves up ahead of the region's phase.
  const i64 waiting = phase_at(lowest_, 0.0, 0.5);
  const i64 above = links_[0];
  ASSERT_FALSE(remove_lowest(false));
  EXPECT_DOUBLE_EQ(loadr(above + linkrec::kPosition, iw()), -5.0);
  ASSERT_EQ(inactive_of(above), (std::vector<i64>{waiting, phase_}));
  EXPECT_DOUBLE_EQ(loadr(waiting + phrec::kDrivingForce, iw()), 0.5);
  EXPECT_DOUBLE_EQ(loadr(phase_ + phrec::kDrivingForce, iw()), 0.01);
  // The region's phase has its own copy of the lower-boundary record.
  const i64 copy = iw()[phase_ + phrec::kCondition];
  ASSERT_GT(copy, 0);
  EXPECT_NE(copy, lower_);
  EXPECT_NE(iw()[copy + condrec::kTexts], iw()[lower_ + condrec::kTexts]);
  EXPECT_EQ(first_text(copy), "ACTIVITY(A)=1");
  for (const IntWord<PhaseRecord> word :
       {phrec::kSiteFractions, phrec::kVolumeFractions, phrec::kLamellaThicknesses,
        phrec::kLowerStartConstitution})
    EXPECT_EQ(iw()[phase_ + word], 0) << word.word;
  // Released with the inactive phases, everything is given back.
  for (const i64 p : inactive_of(above)) ddpdt(p, 0, iw(), rez());
  iw()[above + linkrec::kInterfacePhases] = 0;
  EXPECT_EQ(free_words(iw()), free_before_);
}

TEST_F(RegionRemoval, DroppedPhasesAreReleased) {
  iw()[main() + mainrec::kDefaultDrivingForce] = 0;
  ASSERT_FALSE(remove_lowest(true));
  EXPECT_TRUE(inactive_of(links_[0]).empty());
  EXPECT_DOUBLE_EQ(loadr(links_[0] + linkrec::kPosition, iw()), -5.0);
  EXPECT_EQ(free_words(iw()), free_before_);
}

TEST_F(RegionRemoval, AnInnerRegionsPhasesTakeNoBoundaryCopy) {
  // The region above the lowest one is inner: no outer boundary record.
  const i64 inner = links_[0];
  const i64 lap = iw()[region_of(inner) + regrec::kFirstPhase];
  LinkView(iw(), lowest_)[linkrec::kNext] = links_[1];
  i64 nrec = iw()[cell_ + cellrec::kLastBoundary];
  ASSERT_FALSE(delint(cell_, inner, nrec, false, iw(), rez()));
  EXPECT_EQ(inactive_of(links_[1]), std::vector<i64>{lap});
  EXPECT_EQ(iw()[lap + phrec::kCondition], 0);
  EXPECT_DOUBLE_EQ(loadr(links_[1] + linkrec::kPosition, iw()), 0.0);
}

TEST_F(RegionRemoval, ARegionNamedLikeAnInactiveEntryBecomesThatEntry) {
  struct Case {
    bool drop;
    const char* entry_name;
  };
  for (const Case c : {Case{false, "GONE"}, Case{false, "GONE_AGAIN"}, Case{true, "GONE"}}) {
    SCOPED_TRACE(c.entry_name);
    SCOPED_TRACE(c.drop);
    if (lowest_ == 0) {
      free_before_ = free_words(iw());
      lowest_ = lowest_region("GONE");
    }
    const i64 before_entries = free_words(iw());
    const i64 other = inactive_region(cell_, 2, 0.0, 0.0, false, "OTHER");
    const i64 e = inactive_region(cell_, 2, 0.0, 0.0, false, c.entry_name);
    iw()[e + dfrec::kToEvaluate] = 1;
    iw()[e + dfrec::kCleared] = 7;
    const i64 taken = before_entries - free_words(iw());
    const double above_at = loadr(links_[0] + linkrec::kPosition, iw());
    ASSERT_TRUE(remove_lowest(c.drop));
    EXPECT_EQ(region_of(lowest_), 0);
    EXPECT_DOUBLE_EQ(loadr(links_[0] + linkrec::kPosition, iw()), above_at);
    EXPECT_TRUE(inactive_of(links_[0]).empty());
    EXPECT_EQ(iw()[other + dfrec::kPhaseCount], 0);
    if (c.drop) {
      EXPECT_EQ(iw()[e + dfrec::kPhaseCount], 0);
      EXPECT_EQ(iw()[e + dfrec::kToEvaluate], 1);
      EXPECT_EQ(iw()[e + dfrec::kCondition], 0);
    } else {
      EXPECT_EQ(iw()[e + dfrec::kBoundary], 1);
      EXPECT_EQ(iw()[e + dfrec::kPhaseCount], 1);
      i64 alpha = 0;
      gspha("ALPHA", alpha, rez());
      EXPECT_EQ(iw()[e + dfrec::kPhases], alpha);
      EXPECT_EQ(iw()[e + dfrec::kSets], 1);
      EXPECT_EQ(iw()[e + dfrec::kDependent], b_);
      EXPECT_EQ(iw()[e + dfrec::kCleared], 0);
      EXPECT_EQ(iw()[e + dfrec::kToEvaluate], -1);
      EXPECT_EQ(iw()[e + dfrec::kBestPhase], kMissingInt);
      EXPECT_EQ(iw()[e + dfrec::kBestSet], kMissingInt);
      const i64 copy = iw()[e + dfrec::kCondition];
      ASSERT_GT(copy, 0);
      EXPECT_NE(copy, lower_);
      EXPECT_EQ(first_text(copy), "ACTIVITY(A)=1");
      release_condition_record(iw()[e + dfrec::kCondition], iw());
    }
    // The record left is the caller's to release; then all the region held
    // is back.
    ddidt(lowest_, iw(), rez());
    EXPECT_EQ(free_words(iw()), free_before_ - taken);
    lowest_ = 0;
    iw()[cell_ + cellrec::kDrivingForces] = 0;
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
