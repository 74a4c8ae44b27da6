/*
 * Fills curve arrays with one axis variable's values taken from the stored time steps. pstbrc
 * reads the kind from the plot condition in diri and hands the call to the matching procedure, so
 * the plot condition must be set first. The procedure for integral quantities walks the steps
 * itself: it sets a step's temperature and pressure, forms the value, stores it through pstd2r and
 * reports the end or a full array through the caller's flags.
 */
#include "diffusion/post/stepping_procedures.hpp"

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/pearlite/outside_services.hpp"
#include "diffusion/post/axis_values.hpp"
#include "diffusion/post/diagram_axis.hpp"
#include "diffusion/post/integral_quantities.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/post_variables.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/stored_records.hpp"
#include "post/post_records.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr double kZeroCelsius = 273.15;

}  // namespace

// The comparison is exact, so a number computed from the marker would pass as an ordinary value;
// the marker has to arrive here unchanged.
void pstd2r(double& element, double value) { element = value == kMissingReal ? kNoPlotValue : value; }

void pstbrc(i64& status, i64 /*axis*/, i64* progress, i64 code, i64* desc, i64& counter,
            double* curve, i64 value_index, i64 room, Ws iw, Ws diri, Ws rez, Ws p3) {
  switch (diri[diri[psth::kCurveLabels] + pcond::kKind]) {
    case 1:
      return pstbc1(status, progress, code, desc, counter, curve, value_index, room, iw, diri, rez,
                    p3);
    case 2:
      return pstbc2(status, progress, code, desc, counter, curve, value_index, room, iw, diri, rez,
                    p3);
    case 3:
      return pstbc3(status, progress, code, desc, counter, curve, value_index, room, iw, diri, rez,
                    p3);
    case 4:
      return pstbc4(status, progress, code, desc, counter, curve, value_index, room, iw, diri, rez,
                    p3);
    case 5:
      // This kind takes no condition value, so value_index is not passed on; status serves as the
      // full flag and progress[0] as the end flag.
      return pstbc5(status, progress[0], code, counter, curve, room, iw, diri, rez, desc, p3);
    case 6:
      return pstbc6(status, progress, code, desc, counter, curve, value_index, room, iw, diri, rez,
                    p3);
    default:
      st2err(1000, "PSTBRC", "PLOT CONDITION NOT SET");
  }
}

void pstbc5(i64& full, i64& end, i64 code, i64& counter, double* curve, i64 capacity, Ws iw,
            Ws diri, Ws rez, i64* desc, Ws p3) {
  reset_error_on_entry("PSTBC5");
  const i64 independent = diri[diri[psth::kCurveLabels] + pcond::kIndependent];
  if (independent != 1 && independent >= 0) {
    st2err(1001, "PSTBC5", "FATAL ERROR IN STEPPING PROCEDURE");
    return;
  }
  // A negative setting is a record index: -5210 stores the value of step record 5210 alone and
  // leaves the main record's current step untouched.
  const bool single = independent < 0;
  const i64 main = iw[dws::kMainRecord];
  i64 lts = single ? -independent : iw[dws::kFirstTimeStep];
  while (lts > 0 && counter >= 1 && counter <= capacity) {
    if (!single && main > 0) iw[main + mainrec::kCurrentTimeStep] = lts;
    const double t = RecordView<StoredTimeStep>(iw, lts)[sts::kTime];
    const std::array<double, 2> tp = set_step_conditions(t, iw, rez);
    // Set anew for each step, so a code that no branch handles gives a no-value point and not the
    // previous step's number.
    double value = kMissingReal;
    if (code == 1) {
      value = desc[stvdesc::kUnit] == dpunit::kCelsius ? tp[0] - kZeroCelsius : tp[0];
    } else if (code == 2) {
      value = tp[1];
    } else if (code == ppvar::kTime) {
      value = t;
    } else if (code >= ppvar::kFirstIntegral) {
      rtvaxv(dpcond::kIntegral, 0, lts, 0, 0, t, code, desc, value, iw, rez, diri, p3);
    }
    pstd2r(curve[counter - 1], value);
    if (single) return;
    lts = RecordView<StoredTimeStep>(iw, lts)[tsrec::kNext];
    if (lts <= 0) {
      end = -1;
      return;
    }
    // Reached only when another step follows, so after the last step the counter still stands on
    // the last value stored.
    ++counter;
    if (counter >= capacity) {
      full = -1;
      return;
    }
  }
}

}  // namespace vn
