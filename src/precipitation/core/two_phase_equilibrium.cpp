#include "precipitation/core/two_phase_equilibrium.hpp"

#include <string>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/equilibrium_steps.hpp"
#include "precipitation/core/rova3_helpers.hpp"
#include "precipitation/core/run_services.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn {
namespace {

void two_phase(bool capillarity, i64 matrix, i64 matrix_set, i64 precipitate,
               i64 precipitate_set, i64 dependent, double t, const double* x, const double* c,
               i64 elements, double r, double* matrix_x, double* precipitate_x, Ws rova3,
               Ws scratch, Ws rez) {
  clear_and_suspend(rova3);
  if (matrix != 0 && !error_pending()) qphsts(matrix, matrix_set, kPhaseEntered, 1.0, rova3, rez);
  if (precipitate != 0 && !error_pending())
    qphsts(precipitate, precipitate_set, kPhaseEntered, 0.0, rova3, rez);
  alloy_conditions(t, kStandardPressure, dependent, elements, x, rova3, rez);
  const bool adds = capillarity && precipitate != 0 && r != 0.0;
  if (adds) {
    double n = 0.0;
    qcgnss(precipitate, precipitate_set, n, rez);
    const double energy = 2.0 * c[1] * c[2] / r + c[3];
    if (!error_pending()) qcgmad(precipitate, precipitate_set, energy * n, rova3, rez);
  }
  compute_with_fallbacks(rova3, scratch, rez);
  if (precipitate != 0)
    phase_composition(precipitate, precipitate_set, elements, precipitate_x, rova3, rez);
  if (matrix != 0) phase_composition(matrix, matrix_set, elements, matrix_x, rova3, rez);
  if (adds) {
    // Taken off on every exit: an addition left behind would skew every
    // later equilibrium with this phase.
    KeepPendingError keep;
    qcgmad(precipitate, precipitate_set, 0.0, rova3, rez);
  }
  if (error_pending()) {
    const std::string message = pending_message(72);
    swarnmes("Calculation failed in CALCEQUIL2!");
    swarnmes(trim_blanks(message));
    return;
  }
  clear_and_suspend(rova3);
}

}  // namespace

void calcequil2(i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set, i64 dependent,
                double t, const double* x, const double* c, i64 elements, double r,
                double* matrix_x, double* precipitate_x, Ws rova3, Ws scratch, Ws rez) {
  two_phase(true, matrix, matrix_set, precipitate, precipitate_set, dependent, t, x, c, elements,
            r, matrix_x, precipitate_x, rova3, scratch, rez);
}

void calcequil1(i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set, i64 dependent,
                double t, const double* x, const double* c, i64 elements, double r,
                double* matrix_x, double* precipitate_x, Ws rova3, Ws scratch, Ws rez) {
  two_phase(false, matrix, matrix_set, precipitate, precipitate_set, dependent, t, x, c, elements,
            r, matrix_x, precipitate_x, rova3, scratch, rez);
}

void calcnple(i64 precipitate, i64 precipitate_set, i64 matrix, i64 matrix_set, i64 dependent,
              double t, const double* x, i64 elements, double* precipitate_x, double* matrix_x,
              Ws rova3, Ws scratch, Ws rez, Ws w) {
  clear_and_suspend(rova3);
  if (precipitate != 0 && !error_pending())
    qphsts(precipitate, precipitate_set, kPhaseFixed, 0.0, rova3, rez);
  if (matrix != 0 && !error_pending()) qphsts(matrix, matrix_set, kPhaseEntered, 1.0, rova3, rez);
  one_term_condition(pvar::kT, 0, 0, t, rova3, rez);
  one_term_condition(pvar::kP, 0, 0, kStandardPressure, rova3, rez);
  one_term_condition(pvar::kN, 0, 0, 1.0, rova3, rez);
  for (i64 k = 1; k <= elements; ++k) {
    // The interstitials' contents follow from the equilibrium.
    if (k != dependent && !is_true(iszerovl(k, w)))
      one_term_condition(pvar::kX, k, 0, x[k - 1], rova3, rez);
  }
  compute_with_fallbacks(rova3, scratch, rez);
  if (precipitate != 0)
    phase_composition(precipitate, precipitate_set, elements, precipitate_x, rova3, rez);
  if (matrix != 0) phase_composition(matrix, matrix_set, elements, matrix_x, rova3, rez);
  if (error_pending()) {
    write_list(output_unit(), {"Calculation failed in CALCNPLE!"});
    return;
  }
  clear_and_suspend(rova3);
}

}  // namespace vn
