/*
 * Turns the current equilibrium into store points for the step. getstable lists the solids that
 * are present, store_of finds or opens a store for each, strsolin appends the point, and idstph
 * records which store belongs to which listed solid for the later calculations.
 * solute_trap_store_eq_data does this for an equilibrium that already exists, while singpt33 first
 * computes one without the primary phase. A capacity overflow sets the fatal flag, which the loops
 * test before going on.
 */
#include "modules/scheil/trapping/scheil_trap_step_store.hpp"

#include <algorithm>
#include <string>

#include "modules/scheil/scheil_phase_sets.hpp"
#include "modules/scheil/solute_trapping_variables.hpp"
#include "modules/scheil/trapping/scheil_trap_stores.hpp"
#include "rez/data/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

namespace {

Ws rova3() { return Ws(iwse.data()); }
Ws rez() { return Ws(iwsg.data()); }
Ws scratch() { return Ws(iwsw.data()); }

std::size_t n_of() { return static_cast<std::size_t>(std::clamp<i64>(numcomp, 0, kMaxComponents)); }

double value_of(const std::string& query) {
  double v = 0.0;
  qgval(query, v, rova3(), rez());
  return v;
}

void capacity_error(const char* routine, const char* text) {
  st2err(kTrapCapacityError, routine, text);
  fatal_solute_trap_error = true;
}

// The store of stable solid i (0-based), created when its pair is new;
// 0 when all 20 stores are taken.
i64 store_of(std::size_t i) {
  // Store numbers are 1-based and 0 means none, so with numocc = 3 a new pair gets number 4 and
  // lives in solids[3].
  i64 s = findstid(phstid[i][0], phstid[i][1]);
  if (s != 0) return s;
  if (numocc >= static_cast<i64>(kMaxSolids)) {
    capacity_error("SOLSTORE", "Too many solid phases for solute trapping");
    return 0;
  }
  ++numocc;
  s = numocc;
  t_trap_store& store = solids[static_cast<std::size_t>(s - 1)];
  store = t_trap_store{};
  store.phase = phstid[i][0];
  store.compset = phstid[i][1];
  store.name = phasest[i];
  return s;
}

}  // namespace

// The old list is emptied before any early return, so an absent equilibrium reads as no solids
// rather than as those of the previous step.
void getstable() {
  for (auto& p : phstid) p = {0, 0};
  for (auto& n : phasest) n = std::string(24, ' ');
  numsolid = 0;
  const i64 size = static_cast<i64>(iwse.size());
  // Word numbers are 1-based, so a word lies inside the copy when its number is at most size; each
  // offset is tested this way before it is read.
  if (size < r3h::kCurrent) return;
  Ws w = rova3();
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0 || eq + eqw::kPhases > size) return;
  for (const i64 rec : chain_at_most(w, w[eq + eqw::kPhases], size)) {
    if (rec + zpw::kAmount > size) break;
    const i64 phase = w[rec + zpw::kPhase];
    // A phase can be in the list with no amount; only solids above 1E-12 count as present.
    if (phase == iliquid || loadr(rec + zpw::kAmount, w) <= kSmallestFraction) continue;
    if (numsolid >= static_cast<i64>(kMaxSolids)) {
      capacity_error("GETSTABLE", "Too many stable solid phases for solute trapping");
      return;
    }
    const std::size_t k = static_cast<std::size_t>(numsolid++);
    std::string name(24, ' ');
    qbphn1(phase, w[rec + zpw::kSet], name, rez());
    phasest[k] = name;
    phstid[k] = {phase, w[rec + zpw::kSet]};
  }
}

void strsolin(double t, i64 s) {
  if (s < 1 || s > static_cast<i64>(kMaxSolids)) return;
  t_trap_store& store = solids[static_cast<std::size_t>(s - 1)];
  if (store.npoint >= static_cast<i64>(kMaxPoints)) {
    capacity_error("STRSOLIN", "Too many points in a solid store");
    return;
  }
  const std::size_t k = static_cast<std::size_t>(store.npoint);
  // The vector can be longer than npoint because removing a point keeps its slot, so it grows only
  // when slot k does not exist yet.
  if (store.points.size() <= k) store.points.resize(k + 1);
  ++store.npoint;
  t_trap_point& p = store.points[k];
  p.t = t;
  const std::string id(trim_blanks(store.name));
  for (std::size_t i = 0; i < n_of(); ++i)
    p.x[i] = p.xeq[i] = value_of("X(" + id + "," + std::string(trim_blanks(component[i])) + ")");
  // NP is stored as the equilibrium gives it; singpt33 rescales it afterwards.
  p.amount = value_of("NP(" + id + ")");
  p.vm = value_of("VM(" + id + ")");
  p.bp = value_of("BP(" + id + ")");
  p.hm = value_of("HM(" + id + ")");
}

void solute_trap_store_eq_data(double t, bool& nosolid) {
  nosolid = false;
  equilbrium_data_was_stored = true;
  getstable();
  if (fatal_solute_trap_error) return;
  set_solute_trapping_liquid_cs();
  liquidph.name = std::string(24, ' ');
  qbphn1(iliquid, cs_liquid, liquidph.name, rez());
  // Tested before strliqin, so that a step without solids leaves the liquid store untouched.
  if (numsolid == 0) {
    nosolid = true;
    equilbrium_data_was_stored = false;
    return;
  }
  strliqin(t);
  for (std::size_t i = 0; i < static_cast<std::size_t>(numsolid) && !fatal_solute_trap_error; ++i) {
    const i64 s = store_of(i);
    if (s == 0) return;
    idstph[i] = s;
    strsolin(t, s);
  }
}

// Suspends everything, then enters the liquid and the solids listed so far except the primary
// phase, which therefore cannot form. The entering loop needs the old phstid list, so getstable
// may refresh it only after pointcal.
void singpt33(double t, bool& nosolid) {
  nosolid = false;
  ssetst(-1, 1, kScheilSuspend, 0.0, rova3(), scratch(), rez());
  ssetst(iliquid, cs_liquid, kScheilEntered, 1.0, rova3(), scratch(), rez());
  for (std::size_t i = 0; i < static_cast<std::size_t>(numsolid); ++i) {
    if (phstid[i][0] == iprimary && phstid[i][1] == cs_primary) continue;
    ssetst(phstid[i][0], phstid[i][1], kScheilEntered, 1.0, rova3(), scratch(), rez());
  }
  pointcal(t, composition.data());
  if (fatal_solute_trap_error) return;
  getstable();
  strliqin(t);
  if (fatal_solute_trap_error) return;
  const i64 l = liquidph.npoint;
  if (numsolid < 1) {
    nosolid = true;
    // With no solid formed the liquid amount carries over from the previous point, or is valp at
    // the first, replacing the product computed by strliqin.
    liquidph.points[static_cast<std::size_t>(l - 1)].amount =
        l == 1 ? valp : liquidph.points[static_cast<std::size_t>(l - 2)].amount;
    return;
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(numsolid) && !fatal_solute_trap_error; ++i) {
    const i64 s = store_of(i);
    if (s == 0) return;
    strsolin(t, s);
    idstph[i] = s;
    t_trap_store& store = solids[static_cast<std::size_t>(s - 1)];
    // Brings the new amount from the scale of this equilibrium to that of valp; only the point
    // just appended is touched.
    if (store.npoint >= 1) store.points[static_cast<std::size_t>(store.npoint - 1)].amount *= valp;
  }
}

// Looks for a listed solid whose store has at most one point, so the step must be stored and
// idstph filled beforehand. The counter rises on every such find, and only the find that brings it
// to 1 returns true.
bool isscnsol() {
  if (numsolid <= 1 || !hasprimy) return false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(std::min<i64>(numsolid, kMaxSolids)); ++i) {
    const i64 s = idstph[i];
    if (s < 1 || s > static_cast<i64>(kMaxSolids)) continue;
    if (solids[static_cast<std::size_t>(s - 1)].npoint <= 1) {
      ++isscnsol_iterations;
      return isscnsol_iterations == 1;
    }
  }
  return false;
}

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
