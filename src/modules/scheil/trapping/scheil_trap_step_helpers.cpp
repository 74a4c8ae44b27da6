/*
 * Refits one trapped Scheil step when its secondary solids are scaled by a factor phi, and
 * replaces or checks the interface fractions that result. represtp derives a trial liquid
 * composition from comp_tmp, ismasscv judges interface fractions against it, and resetsam carries
 * the factor into the stored amounts. calcic33 takes both interface compositions from an
 * equilibrium run by ptcalloc instead. calhfusn updates frac_gm from the newest store points. They
 * share composition, solidamt and the phase stores, so the step's points must be stored first.
 */
#include "modules/scheil/trapping/scheil_trap_step_helpers.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "zuvo/console/scheil_log.hpp"
#include "modules/scheil/scheil_phase_sets.hpp"
#include "modules/scheil/solute_trapping_variables.hpp"
#include "modules/scheil/trapping/scheil_trap_stores.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/console/scheil_step_equilibrium.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

namespace {

constexpr std::size_t kErrorLineLength = 72;

Ws rova3() { return Ws(iwse.data()); }
Ws rez() { return Ws(iwsg.data()); }
Ws scratch() { return Ws(iwsw.data()); }

std::size_t n_of() { return static_cast<std::size_t>(std::clamp<i64>(numcomp, 0, kMaxComponents)); }

t_trap_point* last_of(t_trap_store& s) {
  if (s.npoint < 1 || s.points.size() < static_cast<std::size_t>(s.npoint)) return nullptr;
  return &s.points[static_cast<std::size_t>(s.npoint - 1)];
}

bool is_primary(const t_trap_store& s) { return s.phase == iprimary && s.compset == cs_primary; }

// The stores of this step's secondary solids.
std::vector<t_trap_store*> secondary_stores() {
  std::vector<t_trap_store*> out;
  for (i64 i = 0; i < std::min<i64>(numsolid, kMaxSolids); ++i) {
    const i64 id = idstph[static_cast<std::size_t>(i)];
    // idstph holds 1-based store numbers, so anything outside 1 to kMaxSolids is skipped before it
    // can become an index.
    if (id < 1 || id > static_cast<i64>(kMaxSolids)) continue;
    t_trap_store& s = solids[static_cast<std::size_t>(id - 1)];
    if (!is_primary(s)) out.push_back(&s);
  }
  return out;
}

}  // namespace

double solvent(const double* y) {
  double sum = 0.0;
  for (std::size_t i = 0; i + 1 < n_of(); ++i) sum += y[i];
  return 1.0 - sum;
}

// Each trial restarts from comp_tmp, saved by prestp, so phi values can be tried in turn without
// adding up. With comp_tmp 0.2 and one secondary solid of relative amount 0.1 and fraction 0.5,
// phi = 0.5 gives f = 0.05 and (0.2 - 0.025) / 0.95 = 0.184.
void represtp(double phi) {
  const std::size_t n = n_of();
  solidamt = 0.0;
  composition = comp_tmp;
  const i64 l = liquidph.npoint;
  if (l < 2) return;
  // The last liquid point belongs to this step, so the one before it holds the liquid the step
  // began with.
  const double a0 = liquidph.points[static_cast<std::size_t>(l - 2)].amount;
  if (a0 == 0.0) return;
  std::array<double, kMaxComponents> c{};
  for (t_trap_store* s : secondary_stores()) {
    const t_trap_point* p = last_of(*s);
    if (p == nullptr) continue;
    const double f = p->amount / a0 * phi;
    solidamt += f;
    for (std::size_t m = 0; m < n; ++m) c[m] += f * p->x[m];
  }
  for (std::size_t m = 0; m < n; ++m) composition[m] = (composition[m] - c[m]) / (1.0 - solidamt);
}

// Changes the stored amounts in place, so a second call for the same step would multiply them
// again.
void resetsam(double phi) {
  if (!(solidamt > 0.0) || numsolid <= 0) return;
  for (t_trap_store* s : secondary_stores()) {
    t_trap_point* p = last_of(*s);
    if (p != nullptr) p->amount *= phi;
  }
}

bool ismasscv(const double* xl, const double* xs) {
  for (std::size_t i = 0; i + 1 < n_of(); ++i) {
    const double c = composition[i];
    if (c > xl[i] && c > xs[i]) return false;
    if (xl[i] > c && xs[i] > c && c > kSmallestFraction) return false;
  }
  return true;
}

void ptcalloc(double t, const double* x) {
  i64 pos = 0;
  qbstcr("T", pos, 1, t, rova3(), rez());
  for (std::size_t i = 0; i + 1 < n_of() && !error_pending(); ++i) {
    pos = 0;
    qbstcr("X(" + std::string(trim_blanks(component[i])) + ")", pos, 1, x[i], rova3(), rez());
  }
  if (!error_pending()) scheil_compute_eq(false, rova3(), scratch(), rez());
  if (!error_pending()) return;
  i64 code = 0;
  std::string name(6, ' ');
  std::string message(kErrorLineLength, ' ');
  // The error text has to be fetched before reserr clears it.
  sg3err(code, name, message);
  scheil_log_line(ifp, "Error in Single Point Calculation:.");
  scheil_log_line(ifp, std::string(trim_blanks(message)));
  fatal_solute_trap_error = true;
  reserr();
}

// On failure it returns with xl and xs unwritten and only the two phases entered; callers must
// test the fatal flag.
void calcic33(double* xl, double* xs) {
  ssetst(-1, 1, kScheilSuspend, 0.0, rova3(), scratch(), rez());
  ssetst(iprimary, cs_primary, kScheilEntered, 0.0, rova3(), scratch(), rez());
  ssetst(iliquid, cs_liquid, kScheilEntered, 0.0, rova3(), scratch(), rez());
  ptcalloc(systemp, composition.data());
  if (fatal_solute_trap_error) return;
  const std::string liq(trim_blanks(liquidph.name));
  const std::string prim(trim_blanks(nameprim));
  for (std::size_t i = 0; i + 1 < n_of(); ++i) {
    const std::string c(trim_blanks(component[i]));
    qgval("X(" + liq + "," + c + ")", xl[i], rova3(), rez());
    qgval("X(" + prim + "," + c + ")", xs[i], rova3(), rez());
  }
  reserr();
  ssetst(-1, 1, kScheilEntered, 0.0, rova3(), scratch(), rez());
  scheil_suspend_gas_phase(rova3(), scratch(), rez());
}

// Compares two quadratic forms over the same last interval, a1 from the equilibrium fractions xeq
// and a2 from the actual fractions x. If x equals xeq at all three points the ratio is 1. Too few
// points also give 1. calgij leaves only the liquid entered, so phase statuses must be set again
// before a full equilibrium.
void calhfusn() {
  const i64 l = liquidph.npoint;
  const i64 id = findstid(iprimary, cs_primary);
  const i64 s = id > 0 ? solids[static_cast<std::size_t>(id - 1)].npoint : 0;
  if (l <= 1 || id == 0 || s < 1) {
    frac_gm = 1.0;
    return;
  }
  const std::size_t n = n_of();
  const std::size_t m = n - 1;
  const t_trap_point& pl = liquidph.points[static_cast<std::size_t>(l - 1)];
  const t_trap_point& pl1 = liquidph.points[static_cast<std::size_t>(l - 2)];
  const t_trap_point& ps = solids[static_cast<std::size_t>(id - 1)].points[static_cast<std::size_t>(s - 1)];
  const double tm = (pl.t + pl1.t) / 2.0;
  std::array<double, kMaxComponents> x{};
  std::vector<double> g;
  for (std::size_t i = 0; i < n; ++i) x[i] = (pl1.xeq[i] + pl.xeq[i]) / 2.0;
  calgij(iliquid, cs_liquid, tm, x.data(), g);
  double a1 = 0.0;
  // The index order is the reverse of calgij's layout; the matrix is a second derivative of the
  // Gibbs energy, so it is symmetric apart from difference error.
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = 0; j < m; ++j) a1 += g[j * m + i] * (ps.xeq[i] - pl.xeq[i]) * (pl1.xeq[j] - pl.xeq[j]);
  for (std::size_t i = 0; i < n; ++i) x[i] = (pl1.x[i] + pl.x[i]) / 2.0;
  calgij(iliquid, cs_liquid, tm, x.data(), g);
  double a2 = 0.0;
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = 0; j < m; ++j) a2 += g[j * m + i] * (ps.x[i] - pl.x[i]) * (pl1.x[j] - pl.x[j]);
  const double r = a2 / a1;
  // Written as a negation so that NaN from 0/0 also leaves frac_gm as it was.
  if (!(r > 0.0)) return;
  frac_gm = std::min(r, 1.0);
}

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
