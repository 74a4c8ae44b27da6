/*
 * Keeps the point histories of liquid and solids and supplies the thermodynamic values the
 * trapping model computes from them. Equilibria run on the private workspace copies:
 * set_conditions sends T and the fractions, singleph or pointcal solves, and value_of reads the
 * results back. strliqin appends liquid points and clearstr takes a step back. calgij builds on
 * singleph and getchemp, and calhfus1 on calgij, to give frac_gm. prestp prepares the liquid
 * composition once the step's points are stored.
 */
#include "modules/scheil/trapping/scheil_trap_stores.hpp"

#include <algorithm>
#include <string>

#include "zuvo/console/scheil_log.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "modules/scheil/scheil_phase_sets.hpp"
#include "modules/scheil/solute_trapping_variables.hpp"
#include "rez/data/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/console/scheil_step_equilibrium.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

namespace {

constexpr double kPerturbation = 0.001;
// Characters of an error message written after a failed equilibrium.
constexpr std::size_t kErrorLineLength = 72;

Ws rova3() { return Ws(iwse.data()); }
Ws rez() { return Ws(iwsg.data()); }
Ws scratch() { return Ws(iwsw.data()); }

std::size_t n_of() { return static_cast<std::size_t>(std::clamp<i64>(numcomp, 0, kMaxComponents)); }

std::string trimmed(const std::string& text) { return std::string(trim_blanks(text)); }

double value_of(const std::string& query) {
  double v = 0.0;
  qgval(query, v, rova3(), rez());
  return v;
}

// Word k of the copy is iwse[k - 1]: the records of the current equilibrium
// as (phase, set, amount), in list order; every word read lies in the copy.
struct PhaseRecord {
  i64 phase;
  i64 set;
  double amount;
};

// Returns an empty list when there is no current equilibrium, so callers need no separate test.
std::vector<PhaseRecord> phase_records() {
  std::vector<PhaseRecord> out;
  const i64 size = static_cast<i64>(iwse.size());
  if (size < r3h::kCurrent) return out;
  Ws w = rova3();
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0 || eq + eqw::kPhases > size) return out;
  for (const i64 rec : chain_at_most(w, w[eq + eqw::kPhases], size)) {
    if (rec + zpw::kAmount > size) break;
    out.push_back({w[rec + zpw::kPhase], w[rec + zpw::kSet], loadr(rec + zpw::kAmount, w)});
  }
  return out;
}

// Sends numcomp - 1 fractions, the last component being the remainder. Fractions are raised to at
// least 1E-12, and sending stops at the first error so that the error stays pending for the
// caller.
void set_conditions(double t, const double* x) {
  i64 pos = 0;
  qbstcr("T", pos, 1, t, rova3(), rez());
  const std::size_t n = n_of();
  for (std::size_t i = 0; i + 1 < n && !error_pending(); ++i) {
    pos = 0;
    qbstcr("X(" + trimmed(component[i]) + ")", pos, 1, std::max(x[i], kSmallestFraction), rova3(), rez());
  }
}

// The store's last point, or null when it has none.
t_trap_point* last_point(t_trap_store& store) {
  // Checks the vector as well as npoint, since the two are counted separately.
  if (store.npoint < 1 || store.points.size() < static_cast<std::size_t>(store.npoint)) return nullptr;
  return &store.points[static_cast<std::size_t>(store.npoint - 1)];
}

// Lowers npoint but keeps the slot, which the next append overwrites. An empty store is left
// alone.
void remove_last(t_trap_store& store) {
  t_trap_point* p = last_point(store);
  if (p == nullptr) return;
  p->t = 0.0;
  std::fill(p->x.begin(), p->x.end(), 0.0);
  p->amount = 0.0;
  p->vm = 0.0;
  p->bp = 0.0;
  --store.npoint;
}

}  // namespace

// Composition sets of the liquid are averaged with their NP as weight: NP 0.3 and 0.1 with
// fractions 0.2 and 0.4 give (0.06 + 0.04) / 0.4 = 0.25. x and xeq start equal.
void strliqin(double t) {
  if (liquidph.npoint >= static_cast<i64>(kMaxPoints)) {
    st2err(kTrapCapacityError, "STRLIQIN", "Too many points in the liquid store");
    fatal_solute_trap_error = true;
    return;
  }
  const std::size_t n = n_of();
  double np_sum = 0.0;
  double vm = 0.0;
  double hm = 0.0;
  double bp = 0.0;
  std::array<double, kMaxComponents> xs{};
  for (const PhaseRecord& r : phase_records()) {
    if (r.phase != iliquid || r.amount <= kSmallestFraction) continue;
    std::string name(24, ' ');
    qbphn1(r.phase, r.set, name, rez());
    const std::string id = trimmed(name);
    const double np = value_of("NP(" + id + ")");
    np_sum += np;
    vm += value_of("VM(" + id + ")") * np;
    hm += value_of("HM(" + id + ")") * np;
    bp += value_of("BP(" + id + ")") * np;
    for (std::size_t i = 0; i < n; ++i) xs[i] += value_of("X(" + id + "," + trimmed(component[i]) + ")") * np;
  }
  const std::size_t k = static_cast<std::size_t>(liquidph.npoint);
  if (liquidph.points.size() <= k) liquidph.points.resize(k + 1);
  ++liquidph.npoint;
  t_trap_point& p = liquidph.points[k];
  p.t = t;
  // Without a liquid the point keeps zero fractions and properties.
  const double scale = np_sum > 0.0 ? 1.0 / np_sum : 0.0;
  for (std::size_t i = 0; i < n; ++i) p.x[i] = p.xeq[i] = xs[i] * scale;
  p.vm = vm * scale;
  p.hm = hm * scale;
  p.bp = bp * scale;
  // NP is relative to the liquid that entered the step, so amounts multiply along the store: 0.9
  // followed by NP 0.8 stores 0.72, while liqamt holds the step's own 0.8.
  p.amount = k == 0 ? np_sum : np_sum * liquidph.points[k - 1].amount;
  liqamt = np_sum;
}

void clrliqin() { remove_last(liquidph); }

void clrsolin(i64 phase, i64 set) {
  const i64 id = findstid(phase, set);
  if (id > 0) remove_last(solids[static_cast<std::size_t>(id - 1)]);
}

// Undoes the last stored step by dropping one point from the liquid and from each listed solid. It
// finds the solids through phstid, so it must run before getstable replaces that list.
void clearstr() {
  clrliqin();
  for (i64 i = 0; i < std::min<i64>(numsolid, kMaxSolids); ++i) {
    clrsolin(phstid[static_cast<std::size_t>(i)][0], phstid[static_cast<std::size_t>(i)][1]);
  }
}

// Phase and composition set must both match, so two sets of one phase have separate stores.
i64 findstid(i64 phase, i64 set) {
  if (numocc == 0) return 0;
  for (std::size_t i = 0; i < kMaxSolids; ++i) {
    if (solids[i].phase == phase && solids[i].compset == set) return static_cast<i64>(i) + 1;
  }
  return 0;
}

void getchemp(double* mu) {
  const std::size_t n = n_of();
  for (std::size_t i = 0; i < n; ++i) mu[i] = value_of("MU(" + trimmed(component[i]) + ")");
}

// Suspends all phases before entering the wanted one, so the order of the two status calls
// matters. Callers that need a full equilibrium next must enter the other phases again.
void singleph(double t, i64 phase, i64 set, const double* x) {
  ssetst(-1, 1, kScheilSuspend, 0.0, rova3(), scratch(), rez());
  ssetst(phase, set, kScheilEntered, 1.0, rova3(), scratch(), rez());
  set_conditions(t, x);
  i64 result = 0;
  if (!error_pending()) qequil(0, result, rova3(), rez());
  reserr();
}

// Differs from ptcalloc in raising tiny fractions to 1E-12 through set_conditions. Results are
// usable only if the fatal flag is still clear on return.
void pointcal(double t, const double* x) {
  set_conditions(t, x);
  if (!error_pending()) scheil_compute_eq(false, rova3(), scratch(), rez());
  if (!error_pending()) return;
  i64 code = 0;
  std::string name(6, ' ');
  std::string message(kErrorLineLength, ' ');
  sg3err(code, name, message);
  scheil_log_line(ifp, "Error in Single Point Calculation:");
  scheil_log_line(ifp, std::string(trim_blanks(message)));
  fatal_solute_trap_error = true;
  reserr();
}

// Solves one base point and one shifted point per independent component, so three components take
// three equilibria and give four values. A difference that moves from 1000 to 1050 J/mol yields 50
// / 0.001 = 50000. x must hold all numcomp fractions, not numcomp - 1.
void calgij(i64 phase, i64 set, double t, const double* x, std::vector<double>& g) {
  const std::size_t n = n_of();
  const std::size_t m = n > 0 ? n - 1 : 0;
  g.assign(m * m, 0.0);
  if (n < 2) return;
  std::array<double, kMaxComponents> base{};
  std::array<double, kMaxComponents> moved{};
  std::array<double, kMaxComponents> mu{};
  std::copy(x, x + n, base.begin());
  singleph(t, phase, set, base.data());
  getchemp(mu.data());
  std::array<double, kMaxComponents> d0{};
  for (std::size_t i = 0; i < m; ++i) d0[i] = mu[i] - mu[n - 1];
  for (std::size_t j = 0; j < m; ++j) {
    moved = base;
    moved[j] += kPerturbation;
    // The last component gives up what component j gains, so the fractions still add up to 1.
    moved[n - 1] -= kPerturbation;
    singleph(t, phase, set, moved.data());
    getchemp(mu.data());
    for (std::size_t i = 0; i < m; ++i) g[i * m + j] = ((mu[i] - mu[n - 1]) - d0[i]) / kPerturbation;
  }
}

// Like calhfusn, but the two sums come from different intervals: a1 uses equilibrium fractions of
// the newest one, a2 the actual fractions of the one before. That is why three liquid and two
// primary points are needed; with fewer frac_gm is 1. Otherwise a1 = 200 and a2 = 150 give 0.75,
// and a ratio above 1 is cut to 1.
void calhfus1() {
  const i64 l = liquidph.npoint;
  const i64 id = findstid(iprimary, cs_primary);
  const i64 s = id > 0 ? solids[static_cast<std::size_t>(id - 1)].npoint : 0;
  if (l < 3 || id == 0 || s < 2) {
    frac_gm = 1.0;
    return;
  }
  const std::size_t n = n_of();
  const std::size_t m = n - 1;
  const auto& lp = liquidph.points;
  const auto& pp = solids[static_cast<std::size_t>(id - 1)].points;
  const t_trap_point& p_l = lp[static_cast<std::size_t>(l - 1)];
  const t_trap_point& p_l1 = lp[static_cast<std::size_t>(l - 2)];
  const t_trap_point& p_l2 = lp[static_cast<std::size_t>(l - 3)];
  const t_trap_point& s_s = pp[static_cast<std::size_t>(s - 1)];
  const t_trap_point& s_s1 = pp[static_cast<std::size_t>(s - 2)];
  std::array<double, kMaxComponents> x{};
  std::vector<double> g;
  for (std::size_t i = 0; i < n; ++i) x[i] = (p_l1.xeq[i] + p_l.xeq[i]) / 2.0;
  // The derivatives are taken midway between the two liquid points, in temperature as well as in
  // composition.
  calgij(iliquid, cs_liquid, (p_l1.t + p_l.t) / 2.0, x.data(), g);
  double a1 = 0.0;
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = 0; j < m; ++j)
      a1 += g[j * m + i] * (s_s.xeq[i] - p_l.xeq[i]) * (p_l1.xeq[j] - p_l.xeq[j]);
  for (std::size_t i = 0; i < n; ++i) x[i] = (p_l2.x[i] + p_l1.x[i]) / 2.0;
  calgij(iliquid, cs_liquid, (p_l2.t + p_l1.t) / 2.0, x.data(), g);
  double a2 = 0.0;
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = 0; j < m; ++j)
      a2 += g[j * m + i] * (s_s1.x[i] - p_l1.x[i]) * (p_l2.x[j] - p_l1.x[j]);
  const double r = a2 / a1;
  // A ratio that is not a positive number (0/0 included) keeps frac_gm.
  if (!(r > 0.0)) return;
  frac_gm = std::min(r, 1.0);
}

// Removes the secondary solids from the liquid by mass balance, leaving what liquid and primary
// phase share. With a0 = 0.8, a secondary amount of 0.08 and fraction 0.5, f is 0.1 and a
// composition of 0.2 becomes (0.2 - 0.05) / 0.9 = 0.167.
void prestp() {
  const std::size_t n = n_of();
  solidamt = 0.0;
  // Saved before any return, because represtp later restarts from this unreduced composition.
  comp_tmp = composition;
  // With the primary phase as the only solid there is nothing to remove, and solidamt stays 0.
  if (numsolid == 1 && hasprimy) return;
  const i64 l = liquidph.npoint;
  if (l < 2) return;
  const double a0 = liquidph.points[static_cast<std::size_t>(l - 2)].amount;
  std::array<double, kMaxComponents> c{};
  for (i64 i = 0; i < std::min<i64>(numsolid, kMaxSolids); ++i) {
    const i64 id = idstph[static_cast<std::size_t>(i)];
    if (id < 1 || id > static_cast<i64>(kMaxSolids)) continue;
    t_trap_store& store = solids[static_cast<std::size_t>(id - 1)];
    // The primary phase stays in the balance, since its share is what the trapping step
    // determines.
    if (store.phase == iprimary && store.compset == cs_primary) continue;
    const t_trap_point* p = last_point(store);
    if (p == nullptr || a0 == 0.0) continue;
    const double f = p->amount / a0;
    solidamt += f;
    for (std::size_t k = 0; k < n; ++k) c[k] += f * p->x[k];
  }
  for (std::size_t k = 0; k < n; ++k) composition[k] = (composition[k] - c[k]) / (1.0 - solidamt);
}

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
