#include "modules/scheil/trapping/scheil_trap_velocity_models.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "zuvo/console/scheil_log.hpp"
#include "modules/scheil/scheil_phase_sets.hpp"
#include "modules/scheil/solute_trapping_variables.hpp"
#include "modules/scheil/trapping/scheil_trap_interface.hpp"
#include "modules/scheil/trapping/scheil_trap_step_helpers.hpp"
#include "modules/scheil/trapping/scheil_trap_stores.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

namespace {

constexpr double kFactorReduction = 0.9;
constexpr double kSmallestFactor = 1e-4;

using Vec = std::array<double, kMaxComponents>;

Ws rova3() { return Ws(iwse.data()); }
Ws rez() { return Ws(iwsg.data()); }
Ws scratch() { return Ws(iwsw.data()); }

std::size_t n_of() { return static_cast<std::size_t>(std::clamp<i64>(numcomp, 0, kMaxComponents)); }

void classic_message() {
  scheil_log_line(ifp, "Can't find a solution, taking a classic Scheil step.");
}

t_trap_store* primary_store() {
  const i64 id = findstid(iprimary, cs_primary);
  if (id < 1) return nullptr;
  t_trap_store& s = solids[static_cast<std::size_t>(id - 1)];
  if (s.npoint < 1 || s.points.size() < static_cast<std::size_t>(s.npoint)) return nullptr;
  return &s;
}

// HM and VM of one phase alone at systemp and y.
void single_phase_properties(i64 phase, i64 set, const std::string& name, const double* y, t_trap_point& p) {
  singleph(systemp, phase, set, y);
  const std::string id(trim_blanks(name));
  qgval("HM(" + id + ")", p.hm, rova3(), rez());
  qgval("VM(" + id + ")", p.vm, rova3(), rez());
  reserr();
}

// Writes the accepted (xs, xl, w) into the stores as a solved trapped step
// would.
void accept(const Vec& xs, const Vec& xl, double w, double& phi, t_trap_store& prim) {
  const std::size_t m = n_of() - 1;
  const i64 l = liquidph.npoint;
  const double a0 = l >= 2 ? liquidph.points[static_cast<std::size_t>(l - 2)].amount : 1.0;
  valp *= w * (1.0 - solidamt);
  t_trap_point& pl = liquidph.points[static_cast<std::size_t>(l - 1)];
  for (std::size_t i = 0; i < m; ++i) pl.x[i] = xl[i];
  pl.x[m] = solvent(xl.data());
  pl.amount = w * (1.0 - solidamt) * a0;
  single_phase_properties(iliquid, cs_liquid, liquidph.name, xl.data(), pl);
  t_trap_point& ps = prim.points[static_cast<std::size_t>(prim.npoint - 1)];
  for (std::size_t i = 0; i < m; ++i) ps.x[i] = xs[i];
  ps.x[m] = solvent(xs.data());
  ps.amount = (1.0 - w) * (1.0 - solidamt) * a0;
  single_phase_properties(iprimary, cs_primary, nameprim, xs.data(), ps);
  ssetst(-1, 1, kScheilEntered, 0.0, rova3(), scratch(), rez());
  scheil_suspend_gas_phase(rova3(), scratch(), rez());
  resetsam(phi);
  calhfusn();
  for (std::size_t i = 0; i < m; ++i) composition[i] = xl[i];
  composition[m] = solvent(xl.data());
}

}  // namespace

double velocity_partition_ratio(double ke, double v) {
  const double r = v / kInterfaceDiffusionSpeed;
  return (ke + r) / (1.0 + r);
}

void extrapolate_liquid(double* xl) {
  const std::size_t m = n_of() - 1;
  const i64 l = liquidph.npoint;
  if (l < 2) return;
  const t_trap_point& p1 = liquidph.points[static_cast<std::size_t>(l - 2)];
  const double dt = std::abs(p1.t - systemp);
  for (std::size_t i = 0; i < m; ++i) {
    double slope = 0.0;
    if (l - 1 >= 2) {
      const t_trap_point& p2 = liquidph.points[static_cast<std::size_t>(l - 3)];
      slope = (p2.x[i] - p1.x[i]) / std::abs(p2.t - p1.t);
    } else {
      slope = (p1.x[i] - p1.xeq[i]) / dtstep;
    }
    xl[i] = std::max(p1.x[i] - slope * dt, kSmallestFraction);
  }
}

void estmodel(double& phi) {
  t_trap_store* prim = primary_store();
  if (prim == nullptr || prim->npoint <= 1) {
    azizmodl(phi);
    return;
  }
  const std::size_t m = n_of() - 1;
  const i64 l = liquidph.npoint;
  const t_trap_point& pl1 = liquidph.points[static_cast<std::size_t>(l - 2)];
  const t_trap_point& ps1 = prim->points[static_cast<std::size_t>(prim->npoint - 2)];
  Vec xl{};
  Vec xs{};
  extrapolate_liquid(xl.data());
  // A solute absent from the previous liquid has its fraction floored at
  // 1E-12 in the ratio.
  for (std::size_t i = 0; i < m; ++i)
    xs[i] = std::max(ps1.x[i] / std::max(pl1.x[i], kSmallestFraction) * xl[i], kSmallestFraction);
  for (;;) {
    const double w = calsamt(xl.data(), xs.data());
    if (w >= 0.0 && w < 1.0) {
      accept(xs, xl, w, phi, *prim);
      return;
    }
    if (solidamt <= 0.0) break;
    phi *= kFactorReduction;
    if (phi <= kSmallestFactor) break;
    represtp(phi);
  }
  classic_message();
  if (l >= 2) {
    t_trap_point& pl = liquidph.points[static_cast<std::size_t>(l - 1)];
    pl.amount /= pl1.amount;
  }
}

void azizmodl(double& phi) {
  t_trap_store* prim = primary_store();
  const std::size_t m = n_of() - 1;
  if (prim == nullptr || liquidph.npoint < 2) return;
  Vec xl0{};
  Vec xs0{};
  const t_trap_point& pl = liquidph.points[static_cast<std::size_t>(liquidph.npoint - 1)];
  const t_trap_point& ps = prim->points[static_cast<std::size_t>(prim->npoint - 1)];
  for (std::size_t i = 0; i < m; ++i) {
    xl0[i] = pl.x[i];
    xs0[i] = ps.x[i];
  }
  if (!ismasscv(xl0.data(), xs0.data())) {
    calcic33(xl0.data(), xs0.data());
    if (fatal_solute_trap_error) return;
  }
  Vec xl{};
  Vec xs{};
  extrapolate_liquid(xl.data());
  for (std::size_t i = 0; i < m; ++i) {
    const double ke = xs0[i] / std::max(xl0[i], kSmallestFraction);
    xs[i] = std::max(velocity_partition_ratio(ke, velocity) * xl[i], kSmallestFraction);
  }
  for (;;) {
    const double w = (composition[0] - xs[0]) / (xl[0] - xs[0]);
    if (w >= 0.0 && w < 1.0) {
      accept(xs, xl, w, phi, *prim);
      return;
    }
    if (solidamt <= 0.0) return;
    phi *= kFactorReduction;
    if (phi <= kSmallestFactor) {
      classic_message();
      return;
    }
    represtp(phi);
  }
}

void updtvel() {}

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
