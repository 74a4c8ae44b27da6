// Histories over the stored time steps: at a global distance (with the
// two points where an interface crosses it), at a distance inside a named
// region, and at an end of a region.
#include <algorithm>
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
#include "support/record_chain.hpp"

namespace vn {

namespace {

// Location kinds handed to value_at and value_between: pstbc2 and end_value pass 2, pstbc3 passes
// 3 and pstbc4 passes 4.
constexpr i64 kGlobalDistance = 2;
constexpr i64 kLocalDistance = 3;
constexpr i64 kInterfaceKind = 4;

// The plain name of a region, without the "#cell" of the table form.
std::string plain_name(std::string_view name) {
  // Without a "#" find gives npos, the largest size, so min keeps the whole name; "fe#2" becomes
  // "FE".
  const std::string_view t = trim_blanks(name);
  return to_upper(t.substr(0, std::min(t.size(), t.find('#'))));
}

// The region record that follows in the chain, or 0 at the end of a cell: a following record
// without a definition does not count as a region.
i64 next_region(i64 region, Ws iw) {
  const i64 r = region > 0 ? RecordView<StoredRegion>(iw, region).next() : 0;
  return r > 0 && RecordView<StoredRegion>(iw, r)[sreg::kDefinition] > 0 ? r : 0;
}

// Regions are compared by plain name, because the same region has another record in each time
// step. A zero record matches nothing, so the end of a chain compares false.
bool same_region(i64 a, i64 b, Ws iw) {
  return a > 0 && b > 0 && plain_name(stored_region_name(a, iw)) == plain_name(stored_region_name(b, iw));
}

// The value of a region found by name in a step at one of its ends.
double end_value(const SteppingCall& c, i64 lts, const std::string& name, bool last, double tx) {
  i64 region = 0;
  getrir(name, lts, region, c.iw);
  if (error_pending()) {
    // A step that lacks the region does not stop the curve: the error is cleared and the marker
    // takes the place of the value.
    reserr();
    return kMissingReal;
  }
  const StoredRegionSpan s = region_span(region, c.iw);
  if (s.n < 1) return kMissingReal;
  const i64 index = region_table_index(region, c.iw);
  const double v = value_at(c, kGlobalDistance, lts, region, index, last ? s.n : 1, tx);
  if (error_pending()) {
    reserr();
    return kMissingReal;
  }
  return v;
}

}  // namespace

// Adds the two points of a crossing, both at the interpolated time tx: first the value on the old
// region's side of the interface, then the one on the new region's side, so that the curve shows
// the jump. The two regions must be direct neighbours, since the interface is found as the end
// they share. The caller checks beforehand that two places are free.
void pstfiv(i64 lts, i64 previous_lts, i64 region, i64 previous_region, double d,
            std::string_view previous_name, std::string_view name, SteppingCall& c) {
  // With right set, the old region follows the new one in the chain, so the interface moved up
  // past d. Exactly one of the two must hold; if neither or both do, the shared interface is
  // undecided.
  const bool right = same_region(next_region(region, c.iw), previous_region, c.iw);
  const bool left = same_region(next_region(previous_region, c.iw), region, c.iw);
  if (right == left) {
    st2err(1000, "PSTFIV", "FATAL ERROR. REGION NAME MISMATCH");
    return;
  }
  const StoredRegionSpan old_span = region_span(previous_region, c.iw);
  const StoredRegionSpan new_span = region_span(region, c.iw);
  // The interface's position at the previous and at this step.
  const double q0 = right ? old_span.lower : old_span.upper;
  const double q1 = right ? new_span.upper : new_span.lower;
  // Weight of the previous step. With q0 = 1, q1 = 3 and d = 2.5, g is 0.25, and step times 10 and
  // 20 give tx = 17.5. An interface that did not move would divide by zero, so g is then 1; the
  // clamp keeps tx between the two steps.
  const double g = q1 == q0 ? 1.0 : std::clamp((q1 - d) / (q1 - q0), 0.0, 1.0);
  const double t0 = step_time(previous_lts, c.iw), t1 = step_time(lts, c.iw);
  const double tx = g * t0 + (1.0 - g) * t1;
  if (c.code == ppvar::kTime) {
    // The same time goes in twice, matching the two values that the other branch stores for a
    // crossing.
    if (c.store(tx)) c.store(tx);
    return;
  }
  const SteppingDescriptor desc = save_descriptor(c.desc);
  const std::string old_name(plain_name(previous_name)), new_name(plain_name(name));
  // The old region's end at the interface, then the new region's.
  const bool old_last = !right;
  // Each side is evaluated at both steps, and the descriptor is put back after each evaluation so
  // that the next one starts from the caller's words.
  const double p0 = end_value(c, previous_lts, old_name, old_last, tx);
  restore_descriptor(desc, c.desc);
  const double p1 = end_value(c, lts, old_name, old_last, tx);
  restore_descriptor(desc, c.desc);
  const double n0 = end_value(c, previous_lts, new_name, !old_last, tx);
  restore_descriptor(desc, c.desc);
  const double n1 = end_value(c, lts, new_name, !old_last, tx);
  restore_descriptor(desc, c.desc);
  if (c.store(weighted(g, p0, p1))) c.store(weighted(g, n0, n1));
}

// Value at the fixed distance d for each step. The region holding d is looked up anew every time,
// since interfaces move, and is compared with that of the previous step to detect a crossing.
void pstbc2(i64& status, i64* progress, i64 code, i64* desc, i64& counter, double* curve,
            i64 value_index, i64 room, Ws iw, Ws diri, Ws rez, Ws p3) {
  SteppingCall c{status, progress, code, desc, counter, curve, value_index, room, iw, diri, rez, p3};
  const double d = c.condition_value();
  const std::vector<i64> steps = history_steps(c, "PSTBC2");
  const SteppingDescriptor saved = save_descriptor(desc);
  const bool single = c.condition(pcond::kIndependent) < 0;
  i64 previous = 0, previous_region = 0;
  std::string previous_name;
  for (const i64 h : steps) {
    if (!single) make_current(h, iw);
    const double th = step_time(h, iw);
    std::string name(80, ' ');
    i64 region = 0, def = 0, a = 0, b = 0;
    double wa = 1.0;
    getrrg(name, h, d, region, def, a, b, wa, iw);
    if (error_pending()) break;
    set_point_conditions(th, region_span(region, iw).lower, th, iw, rez);
    const i64 index = region_table_index(region, iw);
    restore_descriptor(saved, desc);
    const bool held = region_holds_phase(region, desc, iw);
    const bool wild = wild_phase(desc);
    // A region change between two steps inserts the crossing pair unless
    // the phase is held throughout; a phase the region lacks has no value.
    if ((wild || !held) && previous > 0 && !same_region(region, previous_region, iw)) {
      // Room for both points is checked before either is stored, so that a crossing pair is not
      // split between two calls.
      if (!c.has_room(2)) {
        status = -1;
        break;
      }
      pstfiv(h, previous, region, previous_region, d, previous_name, name, c);
      restore_descriptor(saved, desc);
      if (error_pending() || status == -1) break;
    }
    double value = kMissingReal;
    // The crossing test above does not look at code, so a time curve passes through it as well and
    // can receive its own pair.
    if (code == ppvar::kTime) {
      value = th;
    } else if (held) {
      value = value_between(c, kGlobalDistance, h, region, index, a, b, wa, th);
      if (error_pending()) break;
    }
    if (!c.store(value)) break;
    previous = h;
    previous_region = region;
    previous_name = name;
  }
  // The end mark is set only after a run without a pending error or status -1; the counter is
  // stepped back on every path.
  if (!error_pending() && status != -1) progress[0] = -1;
  restore_descriptor(saved, desc);
  --counter;
}

void pstbc3(i64& status, i64* progress, i64 code, i64* desc, i64& counter, double* curve,
            i64 value_index, i64 room, Ws iw, Ws diri, Ws rez, Ws p3) {
  SteppingCall c{status, progress, code, desc, counter, curve, value_index, room, iw, diri, rez, p3};
  const double d = c.condition_value();
  const std::string name = c.condition_text(pcond::kRegionChars);
  const std::vector<i64> steps = history_steps(c, "PSTBC3");
  const SteppingDescriptor saved = save_descriptor(desc);
  const bool single = c.condition(pcond::kIndependent) < 0;
  for (const i64 h : steps) {
    if (!single) make_current(h, iw);
    const double th = step_time(h, iw);
    set_point_conditions(th, d, th, iw, rez);
    double value = th;
    if (code != ppvar::kTime) {
      i64 region = 0, a = 0, b = 0;
      double wa = 1.0;
      getrir(name, h, region, iw);
      // An unknown region ends the curve here with the error still pending, unlike in pstbc4. Time
      // curves skip the lookup altogether.
      if (error_pending()) break;
      // A negative distance counts back from the region's upper end.
      const StoredRegionSpan s = region_span(region, iw);
      // Distances count from the region's lower end: with lower 1, upper 5 and d = -0.5, local is
      // 3.5.
      const double local = d < 0.0 ? s.upper - s.lower + d : d;
      getrrl(h, name, local, region, a, b, wa, iw);
      if (error_pending()) break;
      restore_descriptor(saved, desc);
      value = kMissingReal;
      if (region_holds_phase(region, desc, iw)) {
        value = value_between(c, kLocalDistance, h, region, region_table_index(region, iw), a, b,
                              wa, th);
        if (error_pending()) break;
      }
    }
    if (!c.store(value)) break;
  }
  if (!error_pending() && status != -1) progress[0] = -1;
  restore_descriptor(saved, desc);
  --counter;
}

// Value at the first or last grid point of a named region for each step. A step without the
// region, or whose region lacks the phase, still stores a point with the marker, so the curve
// keeps one point per step.
void pstbc4(i64& status, i64* progress, i64 code, i64* desc, i64& counter, double* curve,
            i64 value_index, i64 room, Ws iw, Ws diri, Ws rez, Ws p3) {
  SteppingCall c{status, progress, code, desc, counter, curve, value_index, room, iw, diri, rez, p3};
  const std::vector<i64> steps = history_steps(c, "PSTBC4");
  const SteppingDescriptor saved = save_descriptor(desc);
  const bool single = c.condition(pcond::kIndependent) < 0;
  for (const i64 h : steps) {
    if (!single) make_current(h, iw);
    const double th = step_time(h, iw);
    double value = th;
    if (code != ppvar::kTime) {
      value = kMissingReal;
      // A fresh copy for each step, so that changes rtvrir makes to the text do not carry over to
      // the next one.
      std::string text = fixed_width(c.condition_text(pcond::kRegionChars), 80);
      i64 index = 0, region = 0, def = 0;
      rtvrir(index, text, h, region, def, diri, iw);
      // The text may have set the upper end (LAST).
      const i64 end_word = c.condition(pcond::kFirstValue);
      // The condition word may hold the integer 1 or the real 1.0; either selects the last grid
      // point.
      const bool upper = end_word == 1 || c.condition_real(pcond::kFirstValue) == 1.0;
      if (error_pending()) {
        reserr();
      } else {
        const StoredRegionSpan s = region_span(region, iw);
        set_point_conditions(th, s.lower, th, iw, rez);
        restore_descriptor(saved, desc);
        if (s.n >= 1 && region_holds_phase(region, desc, iw)) {
          value = value_at(c, kInterfaceKind, h, region, index, upper ? s.n : 1, th);
          if (error_pending()) break;
        }
      }
    }
    if (!c.store(value)) break;
  }
  if (!error_pending() && status != -1) progress[0] = -1;
  restore_descriptor(saved, desc);
  --counter;
}

}  // namespace vn
