// The back-diffusion correction of a Scheil step.
#include "modules/scheil/scheil_backdiffusion.hpp"

#include <algorithm>
#include <cmath>

#include "rez/data/outside_services.hpp"
#include "rez/data/phase_set_names.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace {

constexpr double kSmallest = 1e-12;

// The queried value; a failure is logged and cleared and gives 0.
double query(const std::string& text, Ws w, Ws g) {
  double v = 0.0;
  qgval(text, v, w, g);
  if (!error_pending()) return v;
  logtofileandfirelogevent(output_unit(), concat({"Erroneous query was for ", text}));
  unit_flush(output_unit());
  reserr();
  return 0.0;
}

}  // namespace

void scheil_backdiffusion_correction(std::vector<double>& liquid_amounts,
                                     std::vector<double>& liquid_fractions,
                                     std::vector<double>& primary_fractions, i64 n, i64 m,
                                     i64 primary, i64 primary_set,
                                     const std::vector<std::string>& names,
                                     const std::vector<bool>& back_diffusing, double fs,
                                     double fs_old, double primary_amount, i64 dependent,
                                     double step_time, double arm_spacing, double liquid_total,
                                     Ws g, Ws w) {
  const auto nn = static_cast<std::size_t>(std::max<i64>(0, n));
  const auto mm = std::min(nn, static_cast<std::size_t>(std::max<i64>(0, m)));
  if (liquid_amounts.size() < nn || liquid_fractions.size() < nn ||
      primary_fractions.size() < nn || names.size() < mm || back_diffusing.size() < mm) {
    return;
  }
  const std::vector<double> x_old_primary = primary_fractions;
  const std::vector<double> x_old = liquid_fractions;
  const bool have_primary = primary != -1 && primary_amount > kSmallest;

  std::string primary_name;
  if (have_primary) {
    std::string text(26, ' ');
    qbphn1(primary, primary_set, text, g);
    primary_name = std::string(trim_blanks(text));
  }
  std::vector<double> x(nn, 0.0);
  for (std::size_t k = 0; k < nn; ++k) x[k] = liquid_amounts[k] / liquid_total;
  std::vector<double> big_x(nn, 0.0);
  if (have_primary) {
    for (std::size_t k = 0; k < mm; ++k) {
      big_x[k] = query(concat({"X(", primary_name, ",", trim_blanks(names[k]), ")"}), w, g);
      primary_fractions[k] = big_x[k];
    }
  }

  const double df = fs - fs_old;
  std::vector<double> corrected = x;
  const bool correct = have_primary && std::abs(df) > kSmallest && 1.0 - fs > kSmallest &&
                       dependent >= 0 && static_cast<std::size_t>(dependent) < mm;
  if (correct) {
    const auto dep = static_cast<std::size_t>(dependent);
    const std::string dep_name(trim_blanks(names[dep]));
    for (std::size_t i = 0; i < mm; ++i) {
      if (!back_diffusing[i]) continue;
      const std::string diffusing(trim_blanks(names[i]));
      double s = 0.0;
      for (std::size_t j = 0; j < mm; ++j) {
        if (j == dep || x[j] <= kSmallest) continue;
        const double d = query(concat({"DC(", primary_name, ",", diffusing, ",",
                                       trim_blanks(names[j]), ",", dep_name, ")"}),
                               w, g);
        s += big_x[j] / x[j] * d * (x[j] - x_old[j]);
      }
      double flux = s * step_time / (arm_spacing * arm_spacing * df);
      // At most what the solid there before the step can take up when it
      // all rises to the primary phase's new composition (the solid of this
      // step already has it); nothing when that is no rise.
      const double cap = (big_x[i] - x_old_primary[i]) * fs_old;
      if (flux < 0.0 || cap <= 0.0) {
        flux = 0.0;
      } else if (flux > cap) {
        flux = cap;
      }
      corrected[i] = std::max(x[i] - flux / (1.0 - fs), 0.0);
    }
    double others = 0.0;
    for (std::size_t k = 0; k < mm; ++k) {
      if (k != dep) others += corrected[k];
    }
    corrected[dep] = 1.0 - others;
  }
  // The liquid fractions handed back are those of the step, before the
  // correction: the next step's rise is measured from them, so that one
  // correction does not come back as rise in the next.
  for (std::size_t k = 0; k < nn; ++k) {
    if (correct) liquid_amounts[k] = corrected[k] * liquid_total;
    liquid_fractions[k] = x[k];
  }
}

}  // namespace vn
