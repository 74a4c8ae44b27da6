#include "zuvo/equilibrium/phase_derivatives.hpp"

#include <algorithm>

#include "rez/gibbs/getter_entries.hpp"
#include "rez/data/setter_entries.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/component_names.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/iteration_phase_data.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

using iteration::phase_data;

namespace {

// Families of the per-formula-unit quantities.
constexpr i64 kMolesOfComponent = 10;
constexpr i64 kMassOfComponent = 11;
constexpr i64 kMolesOfAll = 12;
constexpr i64 kMassOfAll = 13;

struct Tp {
  double t = 0.0;
  double p = 0.0;
};
Tp current_tp(Ws g) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, g);
  return {tp[0], tp[1]};
}

// Sum over the elements (index above 0) of a species of the stoichiometric
// factor times weight(element).
template <typename Weight>
double species_sum(i64 species, Weight weight) {
  const iteration::SpeciesFormula f = iteration::formula_of(species);
  double sum = 0.0;
  for (i64 e = 0; e < f.n; ++e) {
    const auto k = static_cast<std::size_t>(e);
    if (f.elements[k] > 0) sum += f.factors[k] * weight(f.elements[k]);
  }
  return sum;
}

// The per-component weight of an amount family (moles or mass of one
// component or of all), or the given weights.
double amount_weight(i64 type, i64 component, i64 requested, const double* weights, Ws w,
                     Ws g) {
  if (weights != nullptr) return component <= QrvalBlock::size() ? weights[component - 1] : 0.0;
  switch (type) {
    case kMolesOfComponent: return component == requested ? 1.0 : 0.0;
    case kMassOfComponent: return component == requested ? qwcma(component, w, g) : 0.0;
    case kMolesOfAll: return 1.0;
    default: return qwcma(component, w, g);
  }
}

// The phase record's structure in phase_data (loaded when it is another
// phase's).
bool ensure_phase(i64 loc, Ws w, Ws g) {
  return phase_data().loc == loc || iteration::load_phase(loc, w, g);
}

// Sites of the sublattice from the loaded structure.
double sites_of(i64 sublattice) {
  const auto& s = phase_data().s;
  if (sublattice < 1 || sublattice > s.nsub) return 0.0;
  return s.sites[static_cast<std::size_t>(sublattice - 1)];
}

// Derivative of an amount family with respect to one fraction, with the
// given weights (by component from 1: qrval for the reference part) or the family's own.
double amount_derivative(i64 type, i64 fraction, i64 loc, const i64* indices, i64 sublattice,
                         i64 species, const double* weights, bool variable_sites, Ws w,
                         Ws g) {
  const i64 requested = indices[2];
  double value = sites_of(sublattice) * species_sum(species, [&](i64 c) {
                   return amount_weight(type, c, requested, weights, w, g);
                 });
  if (variable_sites) {
    double part = 0.0;
    qlyder(type, fraction, loc, indices, weights, part, w, g);
    value += part;
  }
  return value;
}

}  // namespace

void qlyder(i64 type, i64 fraction, i64 loc, const i64* indices, const double* weights,
            double& value, Ws w, Ws g) {
  value = 0.0;
  if (type < kMolesOfComponent || type > kMassOfAll) {
    iteration::internal_stop("QLYDER", "INTERNAL ERROR NUMBER 13");
    return;
  }
  if (!ensure_phase(loc, w, g)) return;
  const auto& s = phase_data().s;
  const i64 nsub = w[loc + zpw::kSublattices];
  const bool charged = phase_data().charged;
  const i64 m = phase_data().n + (charged ? 1 : 0);
  const i64 data = iteration::site_number_data(loc, m, w) + (fraction - 1) * nsub;
  std::size_t place = 0;
  for (i64 t = 1; t <= s.nsub; ++t) {
    const i64 count = s.counts[static_cast<std::size_t>(t - 1)];
    const double derivative = t <= nsub ? loadr(data + t - 1, w) : 0.0;
    double sum = 0.0;
    for (i64 c = 0; c < count; ++c, ++place) {
      sum += s.fractions[place] * species_sum(s.species[place], [&](i64 k) {
               return amount_weight(type, k, indices[2], weights, w, g);
             });
    }
    value += derivative * sum;
  }
}

void qvader(bool reference, i64 fraction, i64 loc, i64 family, const i64* indices,
            i64 sublattice, i64 species, double& value, Ws w, Ws g) {
  value = 0.0;
  const i64 phase = indices[0];
  const i64 set = indices[1];
  if (family == 0 || family >= 17) {
    value = sublattice == indices[2] && species == indices[3] ? 1.0 : 0.0;
    return;
  }
  if (!ensure_phase(loc, w, g)) return;
  // Only the ionic liquid's site numbers follow its constitution, and only
  // its matrix record (that of a phase not ideal) keeps their derivatives behind the inverse. Phase bit
  // 12 marks constituents that carry charges on sites of fixed number (a
  // spinel, a corundum) and is clear for the ionic liquid: taken as the
  // test, it added words read past such a phase's matrix record to the
  // derivatives of its amounts, which broke the mass balance of the Newton
  // step for charged sublattice phases, and it left out the site-number
  // terms of the ionic liquid's amounts.
  const bool variable_sites = iteration::phase_bit(phase_bit::kIonicLiquid, phase, g) &&
                              !iteration::phase_bit(phase_bit::kIdeal, phase, g);
  const i64 icon[2] = {sublattice, species};
  auto derivative = [&](void (*entry)(i64, i64, const i64*, double&, Ws)) {
    double v = 0.0;
    entry(phase, set, icon, v, g);
    return v;
  };
  // T and P are read only by the families that weigh a derivative by them.
  switch (family) {
    case 1: value = derivative(dsmc); break;
    case 2:
    case 16: value = derivative(dvmc); break;
    case 3: value = derivative(dgmc); break;
    case 4: {
      const Tp tp = current_tp(g);
      value = derivative(dgmc) + tp.t * derivative(dsmc);
      break;
    }
    case 5: {
      const Tp tp = current_tp(g);
      value = derivative(dgmc) - tp.p * derivative(dvmc);
      break;
    }
    case 6: {
      const Tp tp = current_tp(g);
      value = derivative(dgmc) - tp.p * derivative(dvmc) + tp.t * derivative(dsmc);
      break;
    }
    case 10:
    case 11:
      value = amount_derivative(family, fraction, loc, indices, sublattice, species, nullptr,
                                variable_sites, w, g);
      break;
    case 12:
    case 14:
      value = amount_derivative(kMolesOfAll, fraction, loc, indices, sublattice, species,
                                nullptr, variable_sites, w, g);
      break;
    case 13:
    case 15:
      value = amount_derivative(kMassOfAll, fraction, loc, indices, sublattice, species, nullptr,
                                variable_sites, w, g);
      break;
    default: break;
  }
  if (error_pending() || !reference) return;
  // The reference part per formula unit: the components' reference values
  // weighted by the phase's amounts of them.
  value -= amount_derivative(kMolesOfAll, fraction, loc, indices, sublattice, species,
                             qrval.at(1), variable_sites, w, g);
}

void qtpder(bool reference, i64 which, i64 family, const i64* indices, double& value, Ws w,
            Ws g) {
  value = 0.0;
  const i64 phase = indices[0];
  const i64 set = indices[1];
  const i64 f = family == 16 ? 2 : family;
  if (f < 1 || f > 6) return;
  const Tp tp = current_tp(g);
  double cp = 0.0;
  double v = 0.0;
  double s = 0.0;
  double alpha = 0.0;
  double kappa = 0.0;
  if (f == 1 || f == 4 || f == 6) cpc(phase, set, cp, g);
  if (f == 3 || f == 5) smc(phase, set, s, g);
  vmc(phase, set, v, g);
  if (f != 3) {
    vexc(phase, set, alpha, g);
    vcbc(phase, set, kappa, g);
  }
  if (error_pending()) return;
  const bool by_t = which == 1;
  switch (f) {
    case 1: value = by_t ? cp / tp.t : -v * alpha; break;
    case 2: value = by_t ? v * alpha : -v * kappa; break;
    case 3: value = by_t ? -s : v; break;
    case 4: value = by_t ? cp : v - tp.t * v * alpha; break;
    case 5: value = by_t ? -s - tp.p * v * alpha : tp.p * v * kappa; break;
    default: value = by_t ? cp - tp.p * v * alpha : tp.p * v * kappa - tp.t * v * alpha; break;
  }
  if (!reference) return;
  // The reference values of this order replace qrval only for the moment:
  // the callers go on using those of the value itself.
  static QrvalBlock saved;
  saved = qrval;
  qrecms(family, which, w, g);
  double ref = 0.0;
  if (!error_pending()) qrepha(family, indices, ref, w, g);
  qrval = saved;
  value -= ref;
}

void qnoder(i64 fraction, i64 loc, i64 digit, const i64* indices, i64 sublattice, i64 species,
            double& value, Ws w, Ws g) {
  value = 0.0;
  switch (digit) {
    case 4:
    case 8: qvader(false, fraction, loc, 2, indices, sublattice, species, value, w, g); return;
    case 2:
    case 3:
    case 6:
    case 7: break;
    default: return;
  }
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  const i64 family = digit == 2 || digit == 6 ? kMolesOfComponent : kMassOfComponent;
  for (const i64 rec : chain(w, w[eq + eqw::kComponents])) {
    if (w[rec + cmw::kElement] <= 0 || w[rec + cmw::kStatus] != 1 ||
        w[rec + cmw::kReferencePhase] < 0) {
      continue;
    }
    const i64 idx[4] = {indices[0], indices[1], w[rec + cmw::kElement], 0};
    double v = 0.0;
    qvader(false, fraction, loc, family, idx, sublattice, species, v, w, g);
    if (error_pending()) return;
    value += v;
  }
}

void qnodtp(i64 which, i64 digit, const i64* indices, double& value, Ws w, Ws g) {
  value = 0.0;
  if (digit == 4 || digit == 8) qtpder(false, which, 2, indices, value, w, g);
}

}  // namespace vn
