#include "diffusion/data/timestep_copy.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// The expressions of a grain-boundary record are functions of these.
const std::array<std::string, 3> kTimeSymbols = {"T", "P", "TIME"};
constexpr std::size_t kExpressionLine = 256;
// Symbols of a region's matrix function are named by number in the copy.
constexpr i64 kNumberedSymbols = 40;
constexpr std::size_t kNumberedLine = 2000;

class Copier {
 public:
  explicit Copier(Ws iw) : iw_(iw) {}

  // A new record of n words with words 1..n-1 of record `old` (the size
  // stays in word 0); 0 when none could be taken.
  i64 record(i64 old, i64 n) {
    i64 l = 0;
    dtake(l, n, iw_);
    if (l <= 0 || error_pending()) return 0;
    for (i64 k = 1; k < n; ++k) iw_[l + k] = iw_[old + k];
    return l;
  }
  // The same for a record whose size is held in its word 0.
  i64 duplicate(i64 old) { return old > 0 ? record(old, iw_[old]) : 0; }
  // Replaces the array in word `word` of record r by its duplicate.
  bool renew(i64 r, i64 word) {
    if (iw_[r + word] == 0) return true;
    iw_[r + word] = duplicate(iw_[r + word]);
    return !error_pending();
  }
  // A chain of n-word records linked through word 1, copied in order
  // behind the link word `head`.
  bool chain(i64 head, i64 n) {
    i64 link = head;
    for (const i64 old : vn::chain<DiffusionRecord>(iw_, iw_[head])) {
      const i64 r = record(old, n);
      if (r == 0) return false;
      iw_[link] = r;
      link = r + 1;
    }
    iw_[link] = 0;
    return true;
  }
  // An area without size word in word `word` of r, its length in word
  // `size`: a new area of the same reals, or 0/0 for an empty one.
  bool area(i64 r, i64 word, i64 size) {
    const i64 old = iw_[r + word];
    const i64 len = iw_[r + size];
    iw_[r + word] = 0;
    if (old == 0 || len <= 0) {
      iw_[r + size] = 0;
      return true;
    }
    i64 a = 0;
    wtake(a, std::max<i64>(len, 2), iw_);
    if (error_pending() || a <= 0) return false;
    for (i64 k = 0; k < len; ++k) iw_[a + k] = iw_[old + k];
    iw_[r + word] = a;
    return true;
  }
  // The expression tree `root` compiled anew from its text.
  i64 expression(i64 root, std::span<const std::string> names, std::size_t width) {
    if (root == 0) return 0;
    std::string line(width, ' ');
    i64 pos = 1;
    wrtfun(line, pos, root, names, iw_);
    if (error_pending()) return 0;
    const std::size_t last = line.find_last_not_of(' ');
    const std::size_t end = last == std::string::npos ? 0 : last + 1;
    if (end < line.size()) {
      line[end] = ';';
    } else {
      line += ';';
    }
    std::vector<std::string> symbols(names.begin(), names.end());
    std::vector<i64> addresses(symbols.size(), 0);
    i64 start = 1, used = 0, copy = 0;
    putfun(line, start, static_cast<i64>(symbols.size()), symbols, addresses, copy, used, iw_);
    return error_pending() ? 0 : copy;
  }
  // A condition record with arrays of its own, sized by its entries.
  i64 condition(i64 old) { return copy_condition_record(old, iw_); }
  // The grain-boundary record of a phase record, with its two functions.
  bool grain_boundary(i64 p) {
    const i64 old = iw_[p + phrec::kGrainBoundary];
    if (old == 0) return true;
    const i64 g = record(old, gbrec::kWords);
    iw_[p + phrec::kGrainBoundary] = g;
    if (g == 0) return false;
    for (const i64 word : {gbrec::kGrainSize, gbrec::kDislocations}) {
      const i64 root = iw_[old + word];
      iw_[g + word] = 0;
      if (root != 0) iw_[g + word] = expression(root, kTimeSymbols, kExpressionLine);
      if (error_pending()) return false;
    }
    return true;
  }
  // The phase-record parts that region and inactive phase records share.
  bool common_parts(i64 p) {
    return area(p, phrec::kArea, phrec::kAreaSize) && renew(p, phrec::kSpeciesRecord) &&
           chain(p + phrec::kElements, elrec::kWords) && renew(p, phrec::kUpperStartConstitution) &&
           renew(p, phrec::kLowerStartConstitution) && grain_boundary(p);
  }
  // A phase record of a region: its arrays, chains and the site records
  // pointing into the new site-fraction array.
  i64 region_phase(i64 old) {
    const i64 p = record(old, phrec::kWords);
    if (p == 0) return 0;
    if (!common_parts(p) || !renew(p, phrec::kVolumeFractions) ||
        !renew(p, phrec::kLamellaThicknesses) || !renew(p, phrec::kSiteFractions) ||
        !chain(p + phrec::kSites, siterec::kWords)) {
      return 0;
    }
    const i64 shift = iw_[p + phrec::kSiteFractions] - iw_[old + phrec::kSiteFractions];
    for (const i64 s : vn::chain<DiffusionRecord>(iw_, iw_[p + phrec::kSites])) {
      if (iw_[s + siterec::kValueIndex] != 0) iw_[s + siterec::kValueIndex] += shift;
    }
    return p;
  }
  // A phase record of a link's inactive phases.
  i64 inactive_phase(i64 old) {
    const i64 p = record(old, phrec::kWords);
    if (p == 0) return 0;
    if (!common_parts(p) || !chain(p + phrec::kSites, siterec::kWords)) return 0;
    if (const i64 b = iw_[old + phrec::kCondition]; b != 0) {
      iw_[p + phrec::kCondition] = condition(b);
      if (error_pending()) return 0;
    }
    return p;
  }
  // A chain of range records with expression trees of numbered symbols.
  bool ranges(i64 head) {
    std::vector<std::string> names;
    for (i64 k = 1; k <= kNumberedSymbols; ++k) names.push_back("QQS" + std::to_string(k));
    i64 link = head;
    for (const i64 old : vn::chain<DiffusionRecord>(iw_, iw_[head])) {
      const i64 r = record(old, rangerec::kWords);
      if (r == 0) return false;
      iw_[link] = r;
      link = r + 1;
      iw_[r + rangerec::kTree] = 0;
      const i64 root = iw_[old + rangerec::kTree];
      if (root > 0) iw_[r + rangerec::kTree] = expression(root, names, kNumberedLine);
      if (error_pending()) return false;
    }
    iw_[link] = 0;
    return true;
  }
  // A region-definition record with its phase records, pearlite records,
  // grid and matrix function.
  i64 region(i64 old) {
    const i64 d = record(old, regrec::kWords);
    if (d == 0) return 0;
    i64 link = d + regrec::kFirstPhase;
    bool pearlite = false;
    for (const i64 p : vn::chain<DiffusionRecord>(iw_, iw_[old + regrec::kFirstPhase])) {
      const i64 q = region_phase(p);
      if (q == 0) return 0;
      iw_[link] = q;
      link = q + 1;
      pearlite = pearlite || iw_[p + phrec::kType] == phrec::kLamellar;
    }
    iw_[link] = 0;
    if (pearlite) {
      peacop(old, d, iw_);
      if (error_pending()) return 0;
    }
    if (!renew(d, regrec::kGrid) || !ranges(d + regrec::kMatrixFunction)) return 0;
    return d;
  }
  // A region link with its element records, region and inactive phases.
  i64 link(i64 old) {
    const i64 r = record(old, linkrec::kWords);
    if (r == 0 || !chain(r + linkrec::kPotentials, linkrec::kPotentialWords)) return 0;
    if (iw_[old + linkrec::kRegion] != 0) {
      iw_[r + linkrec::kRegion] = region(iw_[old + linkrec::kRegion]);
      if (iw_[r + linkrec::kRegion] == 0) return 0;
    }
    i64 next = r + linkrec::kInterfacePhases;
    for (const i64 p : vn::chain<DiffusionRecord>(iw_, iw_[old + linkrec::kInterfacePhases])) {
      const i64 q = inactive_phase(p);
      if (q == 0) return 0;
      iw_[next] = q;
      next = q + 1;
    }
    iw_[next] = 0;
    return r;
  }
  // An inactive-region record with its area and condition record.
  i64 inactive_region(i64 old) {
    const i64 r = record(old, dfrec::kWords);
    if (r == 0 || !area(r, dfrec::kArea, dfrec::kAreaSize)) return 0;
    if (const i64 b = iw_[old + dfrec::kCondition]; b != 0) {
      iw_[r + dfrec::kCondition] = condition(b);
      if (iw_[r + dfrec::kCondition] == 0) return 0;
    }
    return r;
  }
  i64 cell(i64 old) {
    const i64 c = record(old, cellrec::kWords);
    if (c == 0) return 0;
    i64 next = c + cellrec::kDrivingForces;
    for (const i64 r : vn::chain<DiffusionRecord>(iw_, iw_[old + cellrec::kDrivingForces])) {
      const i64 q = inactive_region(r);
      if (q == 0) return 0;
      iw_[next] = q;
      next = q + 1;
    }
    iw_[next] = 0;
    next = c + cellrec::kFirstLink;
    for (const i64 l : vn::chain<DiffusionRecord>(iw_, iw_[old + cellrec::kFirstLink])) {
      const i64 q = link(l);
      if (q == 0) return 0;
      iw_[next] = q;
      next = q + 1;
    }
    iw_[next] = 0;
    return c;
  }
  // The saved start values with their four chains.
  bool start_values(i64 n, i64 old) {
    if (old == 0) return true;
    const i64 x = record(old, startrec::kWords);
    iw_[n + tsrec::kStartValues] = x;
    return x != 0 && chain(x + startrec::kInterfaces, startrec::kInterfaceWords) &&
           chain(x + startrec::kPotentials, startrec::kPotentialWords) &&
           chain(x + startrec::kCellBoundaries, startrec::kCellBoundaryWords) &&
           chain(x + startrec::kOuterBoundaries, startrec::kOuterBoundaryWords);
  }

 private:
  Ws iw_;
};

}  // namespace

void dtcopy(i64 lts, Ws iw, Ws /*rez*/) {
  // Every array is duplicated at the size its word 0 holds.
  Copier copy(iw);
  const i64 n = copy.record(lts, tsrec::kWords);
  if (n == 0) return;
  TimeStepView(iw, lts)[tsrec::kNext] = n;
  TimeStepView(iw, n)[tsrec::kNext] = 0;
  iw[n + tsrec::kFirstCell] = 0;
  iw[n + tsrec::kStartValues] = 0;
  if (!copy.start_values(n, iw[lts + tsrec::kStartValues])) return;
  i64 next = n + tsrec::kFirstCell;
  for (const i64 c : vn::chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const i64 q = copy.cell(c);
    if (q == 0) return;
    iw[next] = q;
    next = q + 1;
  }
  iw[next] = 0;
}

void peacop(i64 old_region, i64 new_region, Ws iw) {
  if (old_region <= 0) {
    st2err(100, "PEACOP", "ILLEGAL LRG RECORD POINTER");
    return;
  }
  if (new_region <= 0) {
    st2err(100, "PEACOP", "ILLEGAL NRG RECORD POINTER");
    return;
  }
  const i64 old = iw[old_region + regrec::kPearlite];
  if (old == 0) {
    st2err(100, "PEACOP", "ILLEGAL LPE RECORD POINTER");
    return;
  }
  i64 p = 0;
  dtake(p, pearlite::kWords, iw);
  if (p <= 0 || error_pending()) return;
  for (i64 k = 1; k < pearlite::kWords; ++k) iw[p + k] = iw[old + k];
  iw[new_region + regrec::kPearlite] = p;
  // The element-model records in their order, the dependent element's
  // first; the function anchors (253, 254, 257) stay shared.
  i64 link = p + pearlite::kChain;
  for (const i64 e : vn::chain<DiffusionRecord>(iw, iw[old + pearlite::kChain])) {
    i64 r = 0;
    dtake(r, pearlite::kChainWords, iw);
    if (r <= 0 || error_pending()) return;
    for (i64 k = 1; k < pearlite::kChainWords; ++k) iw[r + k] = iw[e + k];
    iw[link] = r;
    link = r + pearlmx::kNext;
  }
  iw[link] = 0;
  for (const i64 word : {pearlite::kFirst, pearlite::kSecond}) {
    const i64 s = iw[old + word];
    iw[p + word] = 0;
    if (s == 0) continue;
    const i64 n = iw[s + pearlsv::kUnknowns] + 3;  // 4N + 5 words
    i64 r = 0;
    dtake(r, n, iw);
    if (r <= 0 || error_pending()) return;
    for (i64 k = 1; k < n; ++k) iw[r + k] = iw[s + k];
    iw[p + word] = r;
  }
}

void dalorn(i64 cell, i64 lr, Ws iw) {
  if (lr == 0) return;
  const i64 d = iw[lr + linkrec::kRegion];
  if (d == 0) return;
  i64 link = dws::kRegionNames;
  while (iw[link] > 0) link = iw[link] + regionname::kNext;
  i64 e = 0;
  dtake(e, regionname::kWords, iw);
  if (e <= 0 || error_pending()) return;
  iw[link] = e;
  const RegionNameView entry(iw, e);
  entry[regionname::kNext] = 0;
  entry[regionname::kCell] = cell;
  entry.set_text(regionname::kName, RegionView(iw, d).text(regrec::kName));
}

}  // namespace vn
