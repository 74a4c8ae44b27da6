/*
 * Finds a region of a cell from a typed name and recomputes region positions from the grids. All
 * three functions walk the links of a cell, where a link with region word 0 holds a position but
 * no region, and each such walk is bounded by the workspace size so that a closed loop in the
 * chain still ends. dupdgc takes the last grid coordinate as the width, which holds for grids
 * starting at 0, the form dgrdup leaves behind.
 */
#include "diffusion/data/region_lookup.hpp"

#include <algorithm>

#include "diffusion/data/diffusion_workspace.hpp"
#include "rez/data/index_tables.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kRegionNameLength = 24;

}  // namespace

void drfind(i64& region, i64& definition, std::string& name, i64 cell, Ws iw) {
  // The outputs stay untouched on this return, unlike the two later errors, which set them.
  if (cell == 0) {
    st2err(1234, "DRFIND", "NO CELLS ENTERED");
    return;
  }
  const std::string_view sought = trim_blanks(name);
  i64 found = 0;
  i64 found_definition = 0;
  i64 second = 0;
  i64 second_definition = 0;
  std::string full;
  // A name spelt out in full names its own region even when it also
  // abbreviates another one ("ALPHA" and the engine's "ALPHA_2"); only
  // abbreviations can be ambiguous. The chain is at most as long as the
  // workspace has words.
  i64 guard = iw[freelist::kWorkspaceSize];
  for (const i64 r : chain<RegionLink>(iw, CellView(iw, cell)[cellrec::kFirstLink])) {
    if (guard-- <= 0) break;
    const i64 d = LinkView(iw, r)[linkrec::kRegion];
    if (d == 0) continue;
    const std::string stored = loadc(kRegionNameLength, iw.at(d + regrec::kName));
    i64 exact = 0;
    if (!nabbr(sought, trim_blanks(stored), exact)) continue;
    if (exact != 0) {
      region = r;
      definition = d;
      copy_to_width(name, stored);
      return;
    }
    // The scan goes on after two abbreviations have matched, because an exact match further down
    // the chain still wins; third and later matches are ignored.
    if (found == 0) {
      found = r;
      found_definition = d;
      full = stored;
    } else if (second == 0) {
      second = r;
      second_definition = d;
    }
  }
  if (second != 0) {
    region = second;
    definition = second_definition;
    st2err(1801, "DRFIND", "AMBIGUOUS REGION NAME");
    return;
  }
  region = found;
  definition = found_definition;
  if (found == 0) {
    st2err(1802, "DRFIND", "NO SUCH REGION");
    return;
  }
  copy_to_width(name, full);
}

void dupdgc(i64 time_step, Ws iw) {
  for (const i64 cell :
       chain<DiffusionRecord>(iw, TimeStepView(iw, time_step)[tsrec::kFirstCell])) {
    i64 r = CellView(iw, cell)[cellrec::kFirstLink];
    if (r <= 0) continue;
    double position = LinkView(iw, r)[linkrec::kPosition];
    i64 guard = iw[freelist::kWorkspaceSize];
    // Stops one link before the end, since each step writes the position of the next link. A start
    // of 0.5 and widths 1 and 2 give 0.5, 1.5 and 3.5.
    for (; r > 0 && LinkView(iw, r).next() > 0 && guard > 0; r = LinkView(iw, r).next(), --guard) {
      const i64 d = LinkView(iw, r)[linkrec::kRegion];
      if (d == 0) continue;
      const i64 grid = RegionView(iw, d)[regrec::kGrid];
      const i64 n = RegionView(iw, d)[regrec::kPoints];
      const double width = grid > 0 && n > 0 ? loadr(grid + n, iw) : 0.0;
      position += width;
      LinkView(iw, LinkView(iw, r).next())[linkrec::kPosition] = position;
    }
  }
}

void dgrdup(i64 time_step, Ws iw, double* w) {
  for (const i64 cell :
       chain<DiffusionRecord>(iw, TimeStepView(iw, time_step)[tsrec::kFirstCell])) {
    i64 r = CellView(iw, cell)[cellrec::kFirstLink];
    if (r <= 0) continue;
    double t = std::max<double>(0.0, LinkView(iw, r)[linkrec::kPosition]);
    i64 guard = iw[freelist::kWorkspaceSize];
    for (; r > 0 && guard > 0; r = LinkView(iw, r).next(), --guard) {
      // Written before the region test so that links without a region get their position too.
      LinkView(iw, r)[linkrec::kPosition] = t;
      const i64 d = LinkView(iw, r)[linkrec::kRegion];
      if (d == 0) continue;
      const i64 grid = RegionView(iw, d)[regrec::kGrid];
      const i64 n = RegionView(iw, d)[regrec::kPoints];
      if (grid <= 0 || n < 1) continue;
      // Must be read before the loop, whose first step overwrites that point with 0. Points 2, 3,
      // 5 become 0, 1, 3.
      const double x1 = loadr(grid + 1, iw);
      for (i64 i = 1; i <= n; ++i) {
        const double xi = loadr(grid + i, iw) - x1;
        storr(grid + i, iw, xi);
        w[i - 1] = xi;
      }
      // The last point is already shifted here, so it equals the width, 3 in that example.
      t += loadr(grid + n, iw);
    }
  }
}

}  // namespace vn
