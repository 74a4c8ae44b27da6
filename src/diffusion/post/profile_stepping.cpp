// Profiles over the distance at one time: every grid point of the earlier
// of the two stored steps around the time, matched at the same relative
// position of its region in the later step, the two values weighted by
// the time.
#include <algorithm>

#include "diffusion/post/axis_values.hpp"
#include "diffusion/post/kirkendall_plane.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/post_variables.hpp"
#include "diffusion/post/stepping_procedures.hpp"
#include "diffusion/post/stepping_support.hpp"
#include "diffusion/post/stored_records.hpp"
#include "diffusion/post/stored_time_steps.hpp"
#include "post/post_records.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/record_chain.hpp"

namespace vn {

namespace {

// Values of the independent-variable condition: a profile through all regions, or one through a
// single named region.
constexpr i64 kGlobal = 2;
constexpr i64 kLocal = 3;

// The requested time t, the records a and b of the stored steps around it, and the weight w
// between their values. At w = 1.0 step b is not evaluated.
struct Bracket {
  double t;
  i64 a, b;
  double w;
};

// The value of one side of the bracket at local distance x of a region.
// DISTANCE is the coordinate itself; restricted to one region it has no
// value in the others, as rtvaxv gives it.
double side_value(const SteppingCall& c, i64 lts, double tp, i64 region, i64 index, i64 point,
                  double x, double lower, bool global) {
  if (c.code == ppvar::kDistance) {
    // The region word selects the form. With lower = 2.0 and x = 0.5, the value 1 gives 2.5, 0
    // gives 0.5, and -3 gives 0.5 in region 3 and a missing value elsewhere.
    const i64 restriction = c.desc[ppdesc::kRegion];
    if (restriction < 0 && index != -restriction) return kMissingReal;
    return restriction == 1 ? x + lower : x;
  }
  // The conditions for this point have to be in place before value_at evaluates there.
  set_point_conditions(tp, x + lower, step_time(lts, c.iw), c.iw, c.rez);
  return value_at(c, dpcond::kTime, lts, region, index, point, global ? x + lower : x);
}

// One region pair: false when the procedure ends.
bool region_pair(SteppingCall& c, const Bracket& br, i64 ra, i64 rb, bool global,
                 const SteppingDescriptor& desc) {
  const StoredRegionSpan sa = region_span(ra, c.iw);
  const StoredRegionSpan sb = region_span(rb, c.iw);
  // A region without grid data in either step is skipped, and the profile goes on with the next
  // pair.
  if (sa.def <= 0 || sb.def <= 0) return true;
  const i64 index = region_table_index(ra, c.iw);
  const std::string name = stored_region_name(ra, c.iw);
  // The phase must be present in both steps. If not, a missing value is stored for each grid
  // point, so the point count still follows the grid.
  const bool held = region_holds_phase(ra, c.desc, c.iw) && region_holds_phase(rb, c.desc, c.iw);
  const double width_a = sa.upper - sa.lower;
  for (i64 i = 1; i <= sa.n; ++i) {
    // Each evaluation starts from the saved descriptor, so changes made during one point cannot
    // carry over to the next.
    restore_descriptor(desc, c.desc);
    const double x = grid_coordinate(sa.def, i, c.iw);
    if (!held) {
      if (!c.store(kMissingReal)) return false;
      continue;
    }
    const double va = side_value(c, br.a, br.t, ra, index, i, x, sa.lower, global);
    if (error_pending()) return false;
    double vb = va;
    if (br.w != 1.0 && br.a != br.b) {
      // r is the share of the region left above x. With widths 4 and 8 and x = 1, r is 0.75 and xb
      // is 0.25 * 8 = 2. The clamps keep xb inside the region, and a region of zero width maps to
      // the upper end.
      const double r = width_a > 0.0 ? std::max(0.0, (sa.upper - x - sa.lower) / width_a) : 0.0;
      const double xb = (1.0 - std::min(1.0, r)) * (sb.upper - sb.lower);
      i64 region = 0, pa = kMissingInt, pb = kMissingInt;
      double wb = 1.0;
      getrrl(br.b, name, xb, region, pa, pb, wb, c.iw);
      if (error_pending() || pa == kMissingInt || pb == kMissingInt || pa < 1 || pb < 1) {
        reserr();
        // The result is not needed because the procedure ends here anyway. The error code tells
        // whether a further stored step follows b (1002) or not (1001).
        c.store(kMissingReal);
        const bool later = RecordView<StoredTimeStep>(c.iw, br.b).next() > 0;
        st2err(later ? 1002 : 1001, "PSTBC1", "POINT NOT FOUND");
        return false;
      }
      restore_descriptor(desc, c.desc);
      const double v1 = side_value(c, br.b, br.t, region, index, pa, xb, sb.lower, global);
      double v2 = v1;
      // The second neighbour is evaluated only when it carries weight.
      if (wb != 1.0 && !error_pending()) {
        restore_descriptor(desc, c.desc);
        v2 = side_value(c, br.b, br.t, region, index, pb, xb, sb.lower, global);
      }
      if (error_pending()) return false;
      vb = weighted(wb, v1, v2);
    }
    if (!c.store(weighted(br.w, va, vb))) return false;
  }
  return true;
}

void profile(SteppingCall& c, const Bracket& br) {
  const i64 independent = c.condition(pcond::kIndependent);
  const SteppingDescriptor desc = save_descriptor(c.desc);
  if (independent == kGlobal) {
    const i64 na = igtnoi(br.a, c.iw);
    const i64 nb = igtnoi(br.b, c.iw);
    if (error_pending()) return;
    // Regions are paired by their order in the two lists, which makes sense only for equal counts.
    if (na != nb) {
      st2err(1000, "PSTBC1", "NUMBER OF REGIONS HAVE CHANGED");
      return;
    }
    i64 ra = igtpfi(br.a, c.iw);
    i64 rb = igtpfi(br.b, c.iw);
    if (error_pending()) return;
    if (ra <= 0) c.progress[0] = -1;
    while (ra > 0 && rb > 0) {
      if (!region_pair(c, br, ra, rb, true, desc)) break;
      ra = RecordView<StoredRegion>(c.iw, ra).next();
      rb = RecordView<StoredRegion>(c.iw, rb).next();
    }
  } else if (independent == kLocal) {
    const std::string name = c.condition_text(pcond::kRegionChars);
    i64 ra = 0, rb = 0;
    // The region is found by name in each step, so the number of regions may differ here.
    getrir(name, br.a, ra, c.iw);
    if (!error_pending()) getrir(name, br.b, rb, c.iw);
    if (error_pending()) return;
    region_pair(c, br, ra, rb, false, desc);
  } else {
    st2err(1001, "PSTBC1", "FATAL ERROR IN STEPPING PROCEDURE");
  }
  // Gives the caller back its descriptor; the early returns above happen before anything has been
  // evaluated.
  restore_descriptor(desc, c.desc);
}

}  // namespace

void pstbc1(i64& status, i64* progress, i64 code, i64* desc, i64& counter, double* curve,
            i64 value_index, i64 room, Ws iw, Ws diri, Ws rez, Ws p3) {
  SteppingCall c{status, progress, code, desc, counter, curve, value_index, room, iw, diri, rez, p3};
  Bracket br{c.condition_value(), 0, 0, 1.0};
  i64 flag = 0;
  getrtt(flag, br.t, br.a, br.b, br.w, iw);
  // The flag -2 is passed on through progress and no profile is computed.
  if (flag == -2) {
    progress[0] = -2;
  } else if (!error_pending()) {
    profile(c, br);
  }
  // Runs only after an error-free profile. Its own errors are cleared so that they cannot spoil a
  // finished curve.
  if (!error_pending() && diri[psth::kKirkendallList] != 0) {
    double unused = kMissingReal;
    dpkirk(0, unused, br.t, br.a, br.b, iw, rez, diri, p3);
    reserr();
  }
  // Taken back by one on each path, failed ones included, so an early return added above would
  // change the count.
  --counter;
}

}  // namespace vn
