#include "diffusion/data/store_entry_check.hpp"

#include <algorithm>
#include <cmath>

#include "diffusion/data/diffusion_workspace.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Sizes of the arrays of a condition record of n entries, as they are
// taken: a record of no entries still has arrays of two words.
i64 per_entry(i64 n) { return std::max<i64>(1, n) + 1; }
i64 texts(i64 n) { return 6 * std::max<i64>(1, n) + 1; }

class StoreEntryCheck {
 public:
  StoreEntryCheck(Ws iw, i64 size) : iw_(iw), size_(size), steps_(size) {}

  bool run() {
    if (!free_list_fits() || !header_records_fit()) return false;
    const i64 main = iw_[dws::kMainRecord];
    if (main > 0) {
      if (!record(main, mainrec::kWords)) return false;
      // The current time step, which the result entries start from, is
      // one of the chain or no step at all.
      const i64 current = MainView(iw_, main)[mainrec::kCurrentTimeStep];
      if (current > 0 && !time_step(current)) return false;
    }
    return walk(iw_[dws::kFirstTimeStep], [&](i64 ts) { return time_step(ts); });
  }

 private:
  // Chains end at a link of 0 or below, as their readers take them.
  // Records lie behind the header and wholly inside the workspace.
  bool inside(i64 address, i64 words) const {
    return address > dws::kHeaderWords && words >= 1 && words <= size_ &&
           address <= size_ - words + 1;
  }
  // A record of the tree: inside, and carrying its size in word 0 as the
  // release of the record asks.
  bool record(i64 address, i64 words) const {
    return inside(address, words) && iw_[address] == words;
  }
  // A record that may be absent (a word of 0).
  bool absent_or_record(i64 address, i64 words) const {
    return address == 0 || record(address, words);
  }
  // All chains together visit at most as many records as there are words.
  bool step() { return --steps_ >= 0; }
  // Walks a chain linked through word 1 to its link of 0, as the
  // releases of its records walk it: a negative link is damage. `each`
  // checks a record.
  template <typename Each>
  bool walk(i64 head, Each each) {
    for (i64 r = head; r != 0; r = iw_[r + 1]) {
      if (r < 0 || !step() || !inside(r, 2) || !each(r)) return false;
    }
    return true;
  }

  // The free areas stand in increasing order, as the workspace manager
  // walks them: each area's link and size inside the words held, the area
  // inside the workspace's declared size (the last one reaches beyond the
  // saved words).
  bool free_list_fits() const {
    const i64 declared = std::max(size_, iw_[freelist::kWorkspaceSize]);
    i64 before = 0;
    for (i64 k = iw_[freelist::kFirstArea], walked = 0; k > 0; k = iw_[k], ++walked) {
      if (k <= before || k > size_ - 1 || walked > size_) return false;
      const i64 words = iw_[k + freelist::kAreaSize];
      if (words < 0 || words > declared - k + 1) return false;
      before = k + std::max<i64>(words, 1) - 1;
    }
    return true;
  }

  // A record whose size its kind does not fix: inside, with a size word
  // that fits.
  bool sized(i64 address) const {
    return inside(address, 2) && iw_[address] >= 2 && inside(address, iw_[address]);
  }
  // The chains and records that the header leads to.
  bool header_records_fit() {
    const bool functions = walk(iw_[dws::kFunctions], [&](i64 f) {
      return record(f, funcrec::kWords) &&
             walk(FunctionView(iw_, f)[funcrec::kFirstRange], [&](i64 r) {
               return record(r, rangerec::kWords);
             });
    });
    if (!functions) return false;
    for (const i64 head : {dws::kGlobalList, dws::kReferenceStates,
                           dws::kScratchPhases, dws::kRegionNames, dws::kSavedPotentials,
                           dws::kHeatTransfer, dws::kInterfaceEnergies}) {
      if (!walk(iw_[head], [&](i64 r) { return sized(r); })) return false;
    }
    for (const i64 word : {dws::kHomogenization, dws::kSavedPotentialsCopy,
                           dws::kSavedPotentialsOlderCopy}) {
      if (iw_[word] != 0 && !sized(iw_[word])) return false;
    }
    return true;
  }

  // A chain of records of one size, linked through word 1.
  bool sized_chain(i64 head, i64 words) {
    return walk(head, [&](i64 r) { return record(r, words); });
  }

  // A counted array of n entries taken with n + 2 words.
  bool counted(i64 address) const {
    if (address == 0) return true;
    if (!inside(address, 2)) return false;
    const i64 n = iw_[address + kArrayCount];
    return n >= 0 && n < size_ && record(address, n + 2);
  }

  bool time_step(i64 ts) {
    if (!record(ts, tsrec::kWords)) return false;
    const TimeStepView step_record(iw_, ts);
    if (const i64 x = step_record[tsrec::kStartValues]; x != 0) {
      if (!record(x, startrec::kWords)) return false;
      const StartValueView start(iw_, x);
      if (!sized_chain(start[startrec::kInterfaces], startrec::kInterfaceWords) ||
          !sized_chain(start[startrec::kPotentials], startrec::kPotentialWords) ||
          !sized_chain(start[startrec::kCellBoundaries], startrec::kCellBoundaryWords) ||
          !sized_chain(start[startrec::kOuterBoundaries], startrec::kOuterBoundaryWords)) {
        return false;
      }
    }
    return cells_fit(step_record[tsrec::kFirstCell]);
  }

  bool condition(i64 lb) const {
    if (lb == 0) return true;
    if (!record(lb, condrec::kWords)) return false;
    const ConditionView c(iw_, lb);
    const i64 n = c[condrec::kCount];
    if (n < 0 || n > size_ / 8) return false;
    for (const IntWord<ConditionRecord> word :
         {condrec::kElements, condrec::kFunctions, condrec::kActivityFunctions, condrec::kValues,
          condrec::kPhases, condrec::kSets, condrec::kExtra}) {
      if (!absent_or_record(c[word], per_entry(n))) return false;
    }
    return absent_or_record(c[condrec::kTexts], texts(n));
  }

  // An area taken without a size word: inside, or none.
  bool area(i64 address, i64 words) const {
    return address == 0 || words == 0 || inside(address, std::max<i64>(words, 2));
  }

  bool driving_forces(i64 head) {
    return walk(head, [&](i64 r) {
      if (!record(r, dfrec::kWords)) return false;
      const DrivingForceView df(iw_, r);
      return area(df[dfrec::kArea], df[dfrec::kAreaSize]) && condition(df[dfrec::kCondition]);
    });
  }

  bool cells_fit(i64 first) {
    return walk(first, [&](i64 cell) {
      if (!record(cell, cellrec::kWords) ||
          !driving_forces(CellView(iw_, cell)[cellrec::kDrivingForces])) {
        return false;
      }
      return walk(CellView(iw_, cell)[cellrec::kFirstLink], [&](i64 r) {
        if (!record(r, linkrec::kWords)) return false;
        const LinkView link(iw_, r);
        // The region lookup reads every region that is not 0.
        const i64 d = link[linkrec::kRegion];
        return (d == 0 || region_fits(d)) && phases_fit(link[linkrec::kInterfacePhases], 0) &&
               sized_chain(link[linkrec::kPotentials], linkrec::kPotentialWords);
      });
    });
  }

  bool region_fits(i64 d) {
    if (!record(d, regrec::kWords)) return false;
    const i64 n = RegionView(iw_, d)[regrec::kPoints];
    if (n < 0 || n >= size_) return false;
    const i64 grid = RegionView(iw_, d)[regrec::kGrid];
    if (grid != 0 && (!record(grid, n + 1) || !coordinates_fit(grid, n))) return false;
    // The region's matrix function: a chain of ranges.
    if (!walk(RegionView(iw_, d)[regrec::kMatrixFunction],
              [&](i64 r) { return record(r, rangerec::kWords); })) {
      return false;
    }
    return phases_fit(RegionView(iw_, d)[regrec::kFirstPhase], n);
  }

  // The grid's coordinates are finite and run upwards from the region's
  // lower end.
  bool coordinates_fit(i64 grid, i64 n) const {
    double before = 0.0;
    for (i64 p = 1; p <= n; ++p) {
      const double x = loadr1(iw_[grid + p]);
      if (!std::isfinite(x) || x < before) return false;
      before = x;
    }
    return true;
  }

  // The phases of a region of n points (or of an interface, n = 0) with
  // the arrays that go with them.
  bool phases_fit(i64 head, i64 n) {
    return walk(head, [&](i64 lap) {
      if (!record(lap, phrec::kWords)) return false;
      const PhaseView ph(iw_, lap);
      if (!area(ph[phrec::kArea], ph[phrec::kAreaSize]) || !condition(ph[phrec::kCondition]) ||
          !counted(ph[phrec::kLowerStartConstitution]) ||
          !counted(ph[phrec::kUpperStartConstitution]) ||
          !absent_or_record(ph[phrec::kGrainBoundary], gbrec::kWords)) {
        return false;
      }
      if (const i64 sp = ph[phrec::kSpeciesRecord]; sp != 0 && !(inside(sp, 2) && inside(sp, iw_[sp]))) {
        return false;
      }
      if (n > 0 && (!absent_or_record(ph[phrec::kVolumeFractions], n + 1) ||
                    !absent_or_record(ph[phrec::kLamellaThicknesses], n + 1))) {
        return false;
      }
      if (const i64 y = ph[phrec::kSiteFractions]; y != 0 && n > 0) {
        if (!inside(y, 2)) return false;
        const i64 m = iw_[y + kArrayCount];
        if (m < 0 || m > size_ / n || !record(y, n * m + 2)) return false;
      }
      const bool sites = walk(ph[phrec::kSites], [&](i64 s) {
        if (!record(s, siterec::kWords)) return false;
        const i64 place = SiteView(iw_, s)[siterec::kValueIndex];
        return place <= 0 || inside(place, std::max<i64>(n, 1));
      });
      return sites && sized_chain(ph[phrec::kElements], elrec::kWords);
    });
  }

  Ws iw_;
  i64 size_;
  i64 steps_;
};

}  // namespace

bool diffusion_store_entry_fits(Ws iw, i64 size) {
  if (size <= dws::kHeaderWords) return false;
  return StoreEntryCheck(iw, size).run();
}

}  // namespace vn
