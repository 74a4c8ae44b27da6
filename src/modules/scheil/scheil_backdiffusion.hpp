// Back diffusion in a Scheil step: solute that diffuses from the liquid
// side back into the primary (first) solid phase during the step, from the
// primary phase's diffusion coefficients, the secondary dendrite arm
// spacing and the step's time, is taken out of the liquid's composition;
// the dependent element takes up the balance.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Corrects the liquid of a step for back diffusion into the primary phase.
// Arrays run over the components (n of them, the first m handled; the
// dependent element is a 0-based position among them):
// - liquid_amounts: moles in the liquid; in the current ones, out corrected;
// - liquid_fractions: in the previous step's mole fractions, out this
//   step's, as the step left them (before the correction), from which the
//   next call measures its rise;
// - primary_fractions: in the primary phase's mole fractions of the
//   previous step, out those of the current equilibrium.
// The flux into the primary phase is cut to (X - X old) * fs old, what the
// solid that was there before the step takes up when it all rises to the
// primary phase's new composition X; no rise (or a negative flux) gives
// none. No primary phase (index -1) or a primary amount of 1e-12 or less: no
// query and no correction; likewise when the fraction solid changed by
// 1e-12 or less, or 1 - fs is 1e-12 or less. Terms of components absent
// from the liquid (x <= 1e-12) are left out. A failing query is logged
// ("Erroneous query was for " and the query) and cleared; it counts as 0.
void scheil_backdiffusion_correction(std::vector<double>& liquid_amounts,
                                     std::vector<double>& liquid_fractions,
                                     std::vector<double>& primary_fractions, i64 n, i64 m,
                                     i64 primary, i64 primary_set,
                                     const std::vector<std::string>& names,
                                     const std::vector<bool>& back_diffusing, double fs,
                                     double fs_old, double primary_amount, i64 dependent,
                                     double step_time, double arm_spacing, double liquid_total,
                                     Ws g, Ws w);

}  // namespace vn
