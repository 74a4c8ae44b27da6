#include "diffusion/data/store_entry_check.hpp"

#include <algorithm>

#include "diffusion/data/diffusion_workspace.hpp"

namespace vn {

namespace {

class StoreEntryCheck {
 public:
  StoreEntryCheck(Ws iw, i64 size) : iw_(iw), size_(size), steps_(size) {}

  bool run() {
    const i64 main = iw_[dws::kMainRecord];
    if (main > 0) {
      if (!inside(main, mainrec::kWords)) return false;
      // The current time step, which the result entries start from.
      const i64 current = MainView(iw_, main)[mainrec::kCurrentTimeStep];
      if (current > 0 && (!inside(current, tsrec::kWords) ||
                          !cells_fit(TimeStepView(iw_, current)[tsrec::kFirstCell]))) {
        return false;
      }
    }
    for (const i64 ts : chain<DiffusionRecord>(iw_, iw_[dws::kFirstTimeStep])) {
      if (!step() || !inside(ts, tsrec::kWords) ||
          !cells_fit(TimeStepView(iw_, ts)[tsrec::kFirstCell]))
        return false;
    }
    return true;
  }

 private:
  // Chains end at a link of 0 or below, as their readers take them.
  // Records lie behind the header and wholly inside the workspace.
  bool inside(i64 address, i64 words) const {
    return address > dws::kHeaderWords && words >= 1 && words <= size_ &&
           address <= size_ - words + 1;
  }
  // All chains together visit at most as many records as there are words.
  bool step() { return --steps_ >= 0; }

  bool cells_fit(i64 first) {
    for (const i64 cell : chain<DiffusionRecord>(iw_, first)) {
      if (!step() || !inside(cell, cellrec::kWords)) return false;
      for (const i64 r : chain<DiffusionRecord>(iw_, CellView(iw_, cell)[cellrec::kFirstLink])) {
        if (!step() || !inside(r, linkrec::kWords)) return false;
        // The region lookup reads every region that is not 0.
        const i64 d = LinkView(iw_, r)[linkrec::kRegion];
        if (d != 0 && !region_fits(d)) return false;
      }
    }
    return true;
  }

  bool region_fits(i64 d) {
    if (!inside(d, regrec::kWords)) return false;
    const i64 n = RegionView(iw_, d)[regrec::kPoints];
    if (n < 0 || n > size_) return false;
    const i64 grid = RegionView(iw_, d)[regrec::kGrid];
    if (grid > 0 && !inside(grid, n + 1)) return false;
    for (const i64 lap : chain<DiffusionRecord>(iw_, RegionView(iw_, d)[regrec::kFirstPhase])) {
      if (!step() || !inside(lap, phrec::kWords)) return false;
      for (const i64 s : chain<DiffusionRecord>(iw_, PhaseView(iw_, lap)[phrec::kSites])) {
        if (!step() || !inside(s, siterec::kWords)) return false;
        const i64 place = SiteView(iw_, s)[siterec::kValueIndex];
        if (place > 0 && !inside(place, std::max<i64>(n, 1))) return false;
      }
      for (const i64 e : chain<DiffusionRecord>(iw_, PhaseView(iw_, lap)[phrec::kElements])) {
        if (!step() || !inside(e, elrec::kWords)) return false;
      }
    }
    return true;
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
