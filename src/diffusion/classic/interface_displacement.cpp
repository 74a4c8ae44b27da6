#include "diffusion/classic/interface_displacement.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "database/database.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/interface/saved_start_values.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

double width_of(RegionView def, Ws iw) {
  const i64 n = def[regrec::kPoints];
  const i64 grid = def[regrec::kGrid];
  return grid > 0 && n > 0 ? loadr(grid + n, iw) : 0.0;
}

// Size of the span [a, b] in the geometry: a length, the area of a ring per
// unit length, the volume of a shell. The shell factor keeps its decimals,
// which differ from 4*pi/3 in the eleventh digit.
double span_size(i64 geometry, double a, double b) {
  if (geometry == 0) return b - a;
  if (geometry == 1) return 6.283185307 * (b * b - a * a);
  return 4.188790204666667 * (b * b * b - a * a * a);
}

// The cell's upper end: the position of the closing record, plus its width
// should it carry a region.
double upper_end(i64 first, Ws iw) {
  double end = 0.0;
  for (const i64 r : chain<RegionLink>(iw, first)) {
    const LinkView rec(iw, r);
    if (rec.next() > 0) continue;
    end = rec[linkrec::kPosition];
    const i64 d = rec[linkrec::kRegion];
    if (d > 0) end += width_of(RegionView(iw, d), iw);
  }
  return end;
}

// A region whose matrix may change its composition, so that a region that
// collapsed over the step is a real event and not a rounding of a compound.
bool composition_varies(i64 lrg, Ws iw, Ws rez) {
  i64 set = 0;
  const i64 phase = iofmp(lrg, set, iw);
  return phase > 0 && dccph(phase, rez);
}

}  // namespace

i64 dcintp(i64 lts, Ws iw, Ws rez) {
  const MainView main(iw, iw[dws::kMainRecord]);
  if (main[mainrec::kCheckInterface] == 0) return kFalse;
  const double dt = main[mainrec::kTimestep];
  const double accuracy = main[mainrec::kMaxRelativeError];
  const double smallest = main[mainrec::kSmallestTimestep];
  const i64 geometry = iw[dws::kGeometry];
  double dt_new = dt;
  bool lowered = false;

  // The largest boundary displacement relative to its cell's length; the
  // timestep that would have moved it by 3*A of the cell, with a margin.
  double largest = 0.0;
  for (const i64 c : chain<CellRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const i64 first = CellView(iw, c)[cellrec::kFirstLink];
    const double length = upper_end(first, iw);
    if (!(length > 0.0)) continue;
    const double limit = 0.9 * (3.0 * accuracy * length) * (3.0 * accuracy * length);
    for (const i64 r : chain<RegionLink>(iw, first)) {
      const i64 d = LinkView(iw, r)[linkrec::kRegion];
      if (d <= 0) continue;
      const RegionView def(iw, d);
      for (const double v : {double(def[regrec::kLowerVelocity]), double(def[regrec::kUpperVelocity])}) {
        const double ratio = std::fabs(v * dt / length);
        if (ratio <= largest) continue;
        largest = ratio;
        dt_new = std::min(dt_new, limit / (v * v * dt));
      }
    }
  }
  if (largest > 4.0 * accuracy && smallest < dt && dt_new < dt) {
    main[mainrec::kTimestep] = std::max(smallest, dt_new);
    lowered = true;
    main[mainrec::kTimestepFrozen] = 1;
  }

  // Lowers the timestep to the candidate, as long as it is above the
  // smallest acceptable one; at that floor a repeat would change nothing
  // and the step would be repeated for ever.
  const auto lower_to = [&](double candidate) {
    if (!(smallest < double(main[mainrec::kTimestep]))) return;
    dt_new = std::max(smallest, std::min(dt_new, candidate));
    main[mainrec::kTimestep] = dt_new;
    lowered = true;
    main[mainrec::kTimestepFrozen] = 1;
  };

  // The change of each region's size over the step, relative to its cell.
  for (const i64 c : chain<CellRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const i64 first = CellView(iw, c)[cellrec::kFirstLink];
    const double size = span_size(geometry, 0.0, upper_end(first, iw));
    for (const i64 r : chain<RegionLink>(iw, first)) {
      const LinkView rec(iw, r);
      const i64 d = rec[linkrec::kRegion];
      if (d <= 0) continue;
      const RegionView def(iw, d);
      const double xl = rec[linkrec::kPosition];
      const double xr = xl + width_of(def, iw);
      const double now = span_size(geometry, std::max(xl, 0.0), std::max(xr, 0.0));
      const double before = span_size(geometry, std::max(xl - double(def[regrec::kLowerVelocity]) * dt, 0.0),
                                      std::max(xr - double(def[regrec::kUpperVelocity]) * dt, 0.0));
      if (now < 0.0 && before > 0.0 && composition_varies(d, iw, rez)) {
        lower_to(0.24 * dt / (2.0 * ((before - now) / before - 0.5) + 1.0));
      }
      if (!(size > 0.0)) continue;
      const double change = std::fabs(before - now) / size;
      if (change >= 0.04) lower_to(0.24 * dt / ((change - 0.04) / 0.04 + 1.0));
    }
  }

  if (!lowered) return kFalse;
  logtofileandfirelogevent(output_unit(), std::string(" INTERFACE MOVED TOO FAR, CHANGING TIMESTEP FROM"));
  logtofileandfirelogevent(output_unit(), list_directed({dt, " TO ", double(main[mainrec::kTimestep])}));
  output_line("");
  return kTrue;
}

}  // namespace vn
