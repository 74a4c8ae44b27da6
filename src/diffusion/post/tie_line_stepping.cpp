// Tie-lines across the upper interface of a named region: per stored step
// the value at the region's last grid point and at the first point of
// the region to its right.
#include <string>

#include "diffusion/post/axis_values.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/post_variables.hpp"
#include "diffusion/post/stepping_procedures.hpp"
#include "diffusion/post/stepping_support.hpp"
#include "diffusion/post/stored_records.hpp"
#include "diffusion/post/stored_time_steps.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

constexpr i64 kTieLineKind = 6;
constexpr i64 kComponentX = 102;
constexpr i64 kComponentW = 113;

bool tie_line_variable(i64 code) {
  return code == kComponentX || code == kComponentW || code == ppvar::kTime ||
         code == ppvar::kUFraction;
}

}  // namespace

// Each step that is stored gives two values, the left side of the interface first; for time, both
// are the step's time.
void pstbc6(i64& status, i64* progress, i64 code, i64* desc, i64& counter, double* curve,
            i64 value_index, i64 room, Ws iw, Ws diri, Ws rez, Ws p3) {
  SteppingCall c{status, progress, code, desc, counter, curve, value_index, room, iw, diri, rez, p3};
  if (!tie_line_variable(code)) {
    st2err(1002, "PSTBC6", "ILLEGAL AXIS VARIABLE FOR TIE-LINE PLOT");
    // counter stands at the next free place and is lowered on both ways out to the last one
    // filled. cmpaxv passes 1 and can therefore read the result as the number of values.
    --counter;
    return;
  }
  const std::vector<i64> steps = history_steps(c, "PSTBC6");
  const SteppingDescriptor saved = save_descriptor(desc);
  // A negative independent word asks for one step only, as cmpcal sets it; the current cell is
  // then left as it is.
  const bool single = c.condition(pcond::kIndependent) < 0;
  for (const i64 h : steps) {
    if (!single) make_current(h, iw);
    const double th = step_time(h, iw);
    double left = th, right = th;
    if (code != ppvar::kTime) {
      left = right = kMissingReal;
      // Built anew for each step because rtvrir replaces the text with the name of the region it
      // found.
      std::string text = fixed_width(c.condition_text(pcond::kTieLineRegionChars), 80);
      i64 index = 0, region = 0, def = 0;
      rtvrir(index, text, h, region, def, diri, iw);
      if (error_pending()) {
        // A step without the named region does not end the curve; it stores two missing values.
        reserr();
      } else {
        const StoredRegionSpan s = region_span(region, iw);
        const i64 next = RecordView<StoredRegion>(iw, region).next();
        const StoredRegionSpan sn = next > 0 ? region_span(next, iw) : StoredRegionSpan{};
        // No region to the right: the step leaves no point.
        if (sn.def <= 0 || sn.n < 1) continue;
        set_point_conditions(th, s.lower, th, iw, rez);
        // The descriptor is put back before each evaluation, so that changes made for one point or
        // step do not reach the next.
        restore_descriptor(saved, desc);
        if (s.n >= 1 && region_holds_phase(region, desc, iw)) {
          left = value_at(c, kTieLineKind, h, region, index, s.n, th);
          if (error_pending()) break;
          restore_descriptor(saved, desc);
          if (region_holds_phase(next, desc, iw)) {
            right = value_at(c, kTieLineKind, h, next, index, 1, th);
            if (error_pending()) break;
          }
        }
      }
    }
    // Asks for both places at once, so a pair is never split. Status -1 reports the full buffer.
    if (!c.has_room(2)) {
      status = -1;
      break;
    }
    if (!c.store(left) || !c.store(right)) break;
  }
  if (!error_pending() && status != -1) progress[0] = -1;
  restore_descriptor(saved, desc);
  --counter;
}

}  // namespace vn
