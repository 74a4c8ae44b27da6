/*
 * Solves for one phase at a given temperature, pressure and composition, then scales its Gibbs
 * energy and volume by its amount. ce1p sends a command line through qequic and repeats it on too
 * many iterations, while ce1p2 leaves the solving to singphas, starting from the caller's site
 * fractions. Errors travel as a pending state: once one is set the property reads are skipped, out
 * keeps its old entries, and the conditions are still cleared at the end.
 */
#include "precipitation/core/one_phase_equilibrium.hpp"

#include <string>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "precipitation/core/equilibrium_steps.hpp"
#include "precipitation/core/rova3_helpers.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/single_phase_states.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/site_fractions.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"
#include "rez/gibbs/getter_entries.hpp"
#include "zuvo/equilibrium/command_texts.hpp"

namespace vn {
namespace {

constexpr int kRetries = 4;

}  // namespace

void ce1p(i64 phase, i64 set, i64 elements, i64 dependent, const double* cond, const double* x,
          double* out, Ws rova3, Ws scratch, Ws rez) {
  clear_and_suspend(rova3);
  if (!error_pending()) qphsts(phase, set, kPhaseEntered, 1.0, rova3, rez);
  alloy_conditions(cond[0], cond[1], dependent, elements, x, rova3, rez);
  if (!error_pending()) {
    std::string line = fixed_width(rova3_command::kForcedStartComputeLine, 80);
    i64 pos = 0;
    qequic(line, pos, rova3, scratch, rez, 80);
    // Too many iterations may pass on a second try; the retry goes on from
    // where the failed line stopped.
    for (int retry = 0; retry < kRetries && fel1.code == kTooManyIterations;
         ++retry) {
      // The old error must go before the next try, or the loop test would meet its code again even
      // after a success.
      reserr();
      swarnmes("TOO MANY ITERATIONS IN CE1P");
      swarnmes("TRY AGAIN...");
      qequic(line, pos, rova3, scratch, rez, 80);
    }
  }
  double n = 0.0;
  double g = 0.0;
  double v = 0.0;
  if (!error_pending()) qcgnss(phase, set, n, rez);
  if (!error_pending()) gmc(phase, set, g, rez);
  if (!error_pending()) vmc(phase, set, v, rez);
  if (!error_pending()) {
    // g and v belong to the amount n, hence the division: g = -40000 with n = 0.8 gives -50000.
    out[0] = g / n;
    out[4] = v / n;
    out[5] = 0.0;
  }
  if (error_pending()) write_list(output_unit(), {"CALCULATION FAILED IN CE1P !"});
  // The guard has to stand before qclearc, so that the caller still finds the error of the
  // calculation after the clean-up.
  KeepPendingError keep;
  qclearc(rova3);
}

void ce1p2(i64 phase, i64 set, double* y, i64 elements, i64 dependent, const double* cond,
           const double* x, double* out, Ws rova3, Ws scratch, Ws rez) {
  singphas(phase, set, y, dependent, cond, x, elements, rova3, scratch, rez);
  double n = 0.0;
  double g = 0.0;
  double v = 0.0;
  i64 count = 0;
  if (!error_pending()) qcgnss(phase, set, n, rez);
  // y is refilled before the energy and volume are read, so a failure in gmc or vmc leaves the new
  // site fractions in y although out is unchanged.
  if (!error_pending()) gsphgy(phase, set, count, y, rez);
  if (!error_pending()) gmc(phase, set, g, rez);
  if (!error_pending()) vmc(phase, set, v, rez);
  if (!error_pending()) {
    out[0] = g / n;
    out[4] = v / n;
    out[5] = 0.0;
  }
  if (error_pending()) {
    const std::string message = pending_message(72);
    swarnmes("CALCULATION FAILED IN CE1P2 !");
    swarnmes(trim_blanks(message));
  }
  KeepPendingError keep;
  qclearc(rova3);
}

}  // namespace vn
