/*
 * Gives the stepping procedures their common operations on one call. The plot condition is read
 * through SteppingCall, history_steps turns its independent variable into a list of step records,
 * and for a step the temperature and pressure are set before value_at or value_between asks rtvaxv
 * for the axis value. The result goes to the curve through store, which alone advances the
 * position and applies the unit. The missing-value marker is carried through all of this as a
 * value, so it must never enter arithmetic.
 */
#include "diffusion/post/stepping_support.hpp"

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/post/axis_values.hpp"
#include "diffusion/post/diagram_axis.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/stepping_procedures.hpp"
#include "diffusion/post/stored_records.hpp"
#include "post/post_records.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr double kZeroCelsius = 273.15;
constexpr double kPercent = 100.0;

// Clears a pending error so that a failure in setting the conditions is not taken for a failure of
// the next axis value, which value_at would turn into the marker.
void report_and_clear() {
  i64 code = 0;
  if (sg1err(code)) reserr();
}

}  // namespace

bool SteppingCall::store(double value) {
  if (next < 1 || next > room) {
    status = -1;
    return false;
  }
  double& element = curve[next - 1];
  pstd2r(element, value);
  // The no-value marker must skip the conversion: less 273.15 it would look like a real
  // temperature, and times 100 it would no longer compare equal to the marker.
  if (element != kNoPlotValue) {
    if (desc[stvdesc::kUnit] == dpunit::kCelsius) element -= kZeroCelsius;
    if (desc[stvdesc::kUnit] == dpunit::kPercent) element *= kPercent;
  }
  ++next;
  // False here does not mean the value was lost. With room 3 and next 3 the value is stored, next
  // becomes 4 and the call returns false.
  if (next > room) {
    status = -1;
    return false;
  }
  return true;
}

// The header word of diri holds the start of the plot condition, and word counts from there; the
// start is looked up on each read, so it is never held stale.
i64 SteppingCall::condition(i64 word) const { return diri[diri[psth::kCurveLabels] + word]; }
double SteppingCall::condition_real(i64 word) const {
  return loadr(diri[psth::kCurveLabels] + word, diri);
}
std::string SteppingCall::condition_text(i64 chars) const {
  return std::string(trim_blanks(loadc(chars, diri.at(diri[psth::kCurveLabels] + pcond::kRegion))));
}
double SteppingCall::condition_value() const {
  return condition_real(pcond::kFirstValue + value_index);
}

SteppingDescriptor save_descriptor(const i64* desc) {
  SteppingDescriptor saved{};
  for (i64 k = 1; k <= stvdesc::kWords; ++k) saved[static_cast<std::size_t>(k)] = desc[k];
  return saved;
}
void restore_descriptor(const SteppingDescriptor& saved, i64* desc) {
  for (i64 k = 1; k <= stvdesc::kWords; ++k) desc[k] = saved[static_cast<std::size_t>(k)];
}

std::vector<i64> history_steps(const SteppingCall& c, std::string_view routine) {
  std::vector<i64> steps;
  const i64 independent = c.condition(pcond::kIndependent);
  // The negated setting is used directly as a record index in the workspace, without looking for
  // it in the chain. Zero is neither form and ends in the error.
  if (independent < 0) {
    steps.push_back(-independent);
  } else if (independent == 1) {
    for (const i64 s : chain<StoredTimeStep>(c.iw, c.iw[dws::kFirstTimeStep])) steps.push_back(s);
  } else {
    st2err(1001, routine, "FATAL ERROR IN STEPPING PROCEDURE");
  }
  return steps;
}

void make_current(i64 lts, Ws iw) {
  const i64 main = iw[dws::kMainRecord];
  if (main > 0) iw[main + mainrec::kCurrentTimeStep] = lts;
}

double step_time(i64 lts, Ws iw) { return RecordView<StoredTimeStep>(iw, lts)[sts::kTime]; }

void set_point_conditions(double t, double x, double tp, Ws iw, Ws rez) {
  i64 ierr = 0;
  double tpv[2] = {dctemp(t, x, ierr, iw), 0.0};
  report_and_clear();
  tpv[1] = dcpres(tp, ierr, iw);
  report_and_clear();
  puttp(tpv, rez);
  report_and_clear();
}

bool wild_phase(const i64* desc) { return desc[stvdesc::kPhase] < 1; }

bool region_holds_phase(i64 region, const i64* desc, Ws iw) {
  const i64 phase = desc[stvdesc::kPhase];
  // Tested before the definition, so a wild phase is accepted even for the closing record of a
  // region chain.
  if (wild_phase(desc)) return true;
  const i64 def = RecordView<StoredRegion>(iw, region)[sreg::kDefinition];
  if (def <= 0) return false;
  const i64 set = desc[stvdesc::kSet];
  // The records of a lamellar region's partner follow its first record.
  for (const i64 r : chain<StoredPhase>(iw, RecordView<StoredRegionDefinition>(iw, def)[sdef::kFirstPhase])) {
    const RecordView<StoredPhase> ph(iw, r);
    const i64 rs = ph[sphase::kSet];
    // A descriptor for phase 3, set 2 matches records of phase 3 with set 2 or 0, but not set 1.
    if (ph[sphase::kPhase] == phase && (set == 0 || rs == 0 || rs == set)) return true;
  }
  return false;
}

StoredRegionSpan region_span(i64 region, Ws iw) {
  StoredRegionSpan s;
  const RecordView<StoredRegion> link(iw, region);
  s.def = link[sreg::kDefinition];
  s.lower = link[sreg::kLowerInterface];
  // A region stores only its lower end; its upper end is the next link's lower one. The last link
  // has no successor and gets zero width.
  s.upper = link.next() > 0 ? double(RecordView<StoredRegion>(iw, link.next())[sreg::kLowerInterface])
                            : s.lower;
  s.n = s.def > 0 ? i64(RecordView<StoredRegionDefinition>(iw, s.def)[sdef::kPoints]) : 0;
  return s;
}

double grid_coordinate(i64 def, i64 point, Ws iw) {
  return loadr(RecordView<StoredRegionDefinition>(iw, def)[sdef::kGrid] + point, iw);
}

double value_at(const SteppingCall& c, i64 kind, i64 lts, i64 region, i64 index, i64 point,
                double independent) {
  // The marker stands if the call stores nothing. A pending error also gives the marker but is not
  // cleared, so callers can still test for it.
  double v = kMissingReal;
  i64 code = c.code;
  rtvaxv(kind, point, lts, region, index, independent, code, c.desc, v, c.iw, c.rez, c.diri, c.p3);
  return error_pending() ? kMissingReal : v;
}

double weighted(double w, double va, double vb) {
  // Mixing in the marker would give a plausible but meaningless number. With w = 0.25, va = 8 and
  // vb = 4 the result is 2 + 3 = 5.
  if (va == kMissingReal || vb == kMissingReal) return kMissingReal;
  return w * va + (1.0 - w) * vb;
}

double value_between(const SteppingCall& c, i64 kind, i64 lts, i64 region, i64 index, i64 a,
                     i64 b, double w, double independent) {
  const double va = value_at(c, kind, lts, region, index, a, independent);
  // With full weight on a, point b is not evaluated, so a failure there cannot spoil the value.
  if (w == 1.0 || error_pending()) return va;
  return weighted(w, va, value_at(c, kind, lts, region, index, b, independent));
}

}  // namespace vn
