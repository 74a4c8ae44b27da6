#include "diffusion/data/region_lookup.hpp"

#include <algorithm>

#include "diffusion/data/diffusion_workspace.hpp"
#include "rez/data/index_tables.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kRegionNameLength = 24;

// Whether the sought name abbreviates the stored one: each character
// equals the next stored one, except that "_" or "-" moves the stored name
// on to its next "_".
bool abbreviates(std::string_view sought, std::string_view stored) {
  i64 exact = 0;
  return nabbr(sought, stored, exact);
}

}  // namespace

void drfind(i64& region, i64& definition, std::string& name, i64 cell, Ws iw) {
  if (cell == 0) {
    st2err(1234, "DRFIND", "NO CELLS ENTERED");
    return;
  }
  const std::string_view sought = trim_blanks(name);
  i64 found = 0;
  i64 found_definition = 0;
  std::string full;
  // The chain is at most as long as the workspace has words.
  i64 guard = iw[2];
  for (i64 r = iw[cell + cellrec::kFirstLink]; r > 0 && guard > 0; r = iw[r + 1], --guard) {
    const i64 d = iw[r + linkrec::kRegion];
    if (d == 0) continue;
    const std::string stored = loadc(kRegionNameLength, iw.at(d + regrec::kName));
    if (!abbreviates(sought, trim_blanks(stored))) continue;
    if (found != 0) {
      region = r;
      definition = d;
      st2err(1801, "DRFIND", "AMBIGUOUS REGION NAME");
      return;
    }
    found = r;
    found_definition = d;
    full = stored;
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
  for (i64 cell = iw[time_step + tsrec::kFirstCell]; cell > 0; cell = iw[cell + 1]) {
    i64 r = iw[cell + cellrec::kFirstLink];
    if (r <= 0) continue;
    double position = loadr(r + linkrec::kPosition, iw);
    i64 guard = iw[2];
    for (; r > 0 && iw[r + 1] > 0 && guard > 0; r = iw[r + 1], --guard) {
      const i64 d = iw[r + linkrec::kRegion];
      if (d == 0) continue;
      const i64 grid = iw[d + regrec::kGrid];
      const i64 n = iw[d + regrec::kPoints];
      const double width = grid > 0 && n > 0 ? loadr(grid + n, iw) : 0.0;
      position += width;
      storr(iw[r + 1] + linkrec::kPosition, iw, position);
    }
  }
}

void dgrdup(i64 time_step, Ws iw, double* w) {
  for (i64 cell = iw[time_step + tsrec::kFirstCell]; cell > 0; cell = iw[cell + 1]) {
    i64 r = iw[cell + cellrec::kFirstLink];
    if (r <= 0) continue;
    double t = std::max(0.0, loadr(r + linkrec::kPosition, iw));
    i64 guard = iw[2];
    for (; r > 0 && guard > 0; r = iw[r + 1], --guard) {
      storr(r + linkrec::kPosition, iw, t);
      const i64 d = iw[r + linkrec::kRegion];
      if (d == 0) continue;
      const i64 grid = iw[d + regrec::kGrid];
      const i64 n = iw[d + regrec::kPoints];
      if (grid <= 0 || n < 1) continue;
      const double x1 = loadr(grid + 1, iw);
      for (i64 i = 1; i <= n; ++i) {
        const double xi = loadr(grid + i, iw) - x1;
        storr(grid + i, iw, xi);
        w[i - 1] = xi;
      }
      t += loadr(grid + n, iw);
    }
  }
}

}  // namespace vn
