/*
 * Finds an interfacial energy by building a phase name from the names of precipitate and matrix,
 * computing that phase alone and reading its molar volume. getsurfe stores the general value first
 * and then, for three site kinds, lets a phase with a suffixed name replace part of it. The
 * helpers clear the errors they meet and answer with 0 or false, so a failure ends in a default or
 * in the value already stored, not in a pending error.
 */
#include "precipitation/core/interface_phase_energy.hpp"

#include <string>

#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "precipitation/core/equilibrium_steps.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"
#include "rez/gibbs/getter_entries.hpp"

namespace vn {
namespace {

constexpr std::size_t kNameWidth = 15;

// Only the first 15 characters count, so the interface phase must be named from the shortened
// forms: CEMENTITE and BCC_A2 lead to CEMENTITE%BCC_A2.
std::string short_name(i64 phase, Ws rez) {
  std::string name(24, ' ');
  gsphb(name, phase, rez);
  return std::string(trim_blanks(std::string_view(name).substr(0, kNameWidth)));
}

// The phase of that name, 0 when the database has none.
i64 phase_named(const std::string& name, Ws rez) {
  KeepPendingError keep;
  i64 phase = 0;
  gspha(name, phase, rez);
  if (error_pending()) {
    reserr();
    return 0;
  }
  return phase;
}

// The molar volume of the phase alone at the composition: the energy it
// stands for; false after a failure (the error cleared).
bool interface_energy(i64 phase, const double* cond, const double* x, i64 dependent,
                      i64 elements, double& sigma, Ws rova3, Ws rez) {
  clear_and_suspend(rova3);
  if (!error_pending()) qphsts(phase, 1, kPhaseEntered, 1.0, rova3, rez);
  alloy_conditions(cond[0], cond[1], dependent, elements, x, rova3, rez);
  i64 result = 0;
  if (!error_pending()) qequil(0, result, rova3, rez);
  if (!error_pending()) vmc(phase, 1, sigma, rez);
  // The outcome is noted before the error is cleared, because the conditions are removed and the
  // phase is suspended after a failure as well. An error from this tidying is dropped and does not
  // change the answer.
  const bool ok = !error_pending();
  reserr();
  qclearc(rova3);
  qphsts(phase, 1, kStatusSuspended, 0.0, rova3, rez);
  reserr();
  return ok;
}

}  // namespace

void getsurfe(i64 /*unused*/, i64 state, i64 matrix_phase, i64 precipitate_phase,
              const double* cond, const double* x, i64 dependent, i64 elements, Ws rova3, Ws rez,
              Ws w) {
  const StateView s(w, state);
  const PrecipitateView p(w, s[pstate::kPrecipitate]);
  const auto store = [&](double sigma, bool both) {
    if (both) p[pprec::kInterfacialEnergy] = sigma;
    p[pprec::kInterfacialEnergy2] = sigma;
    s[pstate::kInterfacialEnergy] = sigma;
  };
  const auto fall_back = [&] {
    write_list(output_unit(), {"**** WARNING! INTERFACIAL ENERGY SET TO DEFAULT VALUE !"});
    store(kDefaultInterfacialEnergy, true);
  };
  const std::string name =
      concat({short_name(precipitate_phase, rez), "%", short_name(matrix_phase, rez)});
  // With an older error still pending, interface_energy would skip its steps and the default would
  // be stored.
  reserr();
  const i64 phase = phase_named(name, rez);
  double sigma = 0.0;
  if (phase <= 0 || !interface_energy(phase, cond, x, dependent, elements, sigma, rova3, rez))
    return fall_back();
  store(sigma, true);
  std::string_view suffix;
  switch (p[pprec::kSiteKind]) {
    case 1: suffix = "%DIS"; break;
    case 2: suffix = "%GB"; break;
    case 5: suffix = "%SGB"; break;
    default: return;
  }
  const i64 site_phase = phase_named(concat({name, suffix}), rez);
  // A missing site phase is no failure: the general energy stays in all three places and no
  // warning is written.
  if (site_phase <= 0) return;
  // A site phase that exists but cannot be computed replaces the general energy stored above with
  // the default, in all three places.
  if (!interface_energy(site_phase, cond, x, dependent, elements, sigma, rova3, rez))
    return fall_back();
  store(sigma, false);
}

}  // namespace vn
