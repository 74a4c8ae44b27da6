/*
 * Walks the cells of one time step and their boundaries, turns stored unknowns and boundary
 * conditions into solver conditions, computes the local equilibria and writes the edge
 * compositions back into the workspace. dcaleq makes the full pass: set_conditions first, then
 * calculate, save_potentials and take_back where is_calculated holds, then driving_forces and
 * write_back for both sides. dcaleq_cell_ends repeats the main steps at the last boundary of each
 * cell. Call lives for one pass, CellFlags for one cell and Boundary for one link. The potential
 * records are consumed through cursors in chain order, so boundaries must be visited in that order
 * too. Failures travel as a pending error plus a false return.
 */
#include "diffusion/interface/interface_equilibria.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "database/database.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/interface/boundary_conditions.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "diffusion/interface/interface_services.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/interface/saved_potentials.hpp"
#include "diffusion/interface/saved_start_values.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/interface/stoichiometric_phases.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "diffusion/interface/variable_text_writers.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/element_fractions.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/start_values.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/text_writers.hpp"
#include "zuvo/stepmap/result_store.hpp"

namespace vn {

namespace {

constexpr i64 kText = 512;
constexpr i64 kConditionText = condrec::kTextChars;
// Size of the site, u and mole fraction vectors, and the bound that slots and running numbers are
// checked against before they index one.
constexpr i64 kFractions = 1000;
// Matrix phases of one side region handled in turn at a type-6 boundary.
constexpr std::size_t kSidePhases = 20;
// Evaluates to about -1e36, low enough that the first finite driving force compared with it wins.
constexpr double kNoDrivingForce = -1.0 / 1e-36;

// A phase's structure and current constitution.
struct Structure {
  i64 nsub = 0;
  std::array<i64, 10> counts{};
  // Species and y run through the constituents sublattice by sublattice: with counts 2 and 3, the
  // second sublattice starts at index 2.
  std::vector<i64> species = std::vector<i64>(static_cast<std::size_t>(kFractions), 0);
  std::vector<double> y = std::vector<double>(static_cast<std::size_t>(kFractions), 0.0);
  std::array<double, 10> sites{};
  // Sums just the first nsub counts, so entries left in a reused Structure by a phase with more
  // sublattices are not counted.
  i64 constituents() const {
    i64 n = 0;
    for (i64 s = 0; s < nsub; ++s) n += counts[static_cast<std::size_t>(s)];
    return n;
  }
};

// Success is read from the pending error, so an error that was already pending before the call
// also gives false. The set number goes in as a local copy, which keeps the caller's value
// unchanged.
bool structure(i64 iph, i64 ics, Structure& s, Ws rez) {
  i64 set = ics;
  double sums[3] = {};
  gsphs(iph, set, s.nsub, s.counts.data(), s.species.data(), s.y.data(), s.sites.data(), sums, rez);
  return !error_pending();
}

// What one call works with, and the boundary at hand.
struct Call {
  // Records in iw are addressed by position plus a named offset, as in iw[c.m +
  // mainrec::kUnknownKind], and position 0 stands for no record.
  Ws iw, p3, ws2, rez;
  i64 lts = 0;
  double time = 0.0;
  std::span<const double> x;
  i64 a = 0, b = 0, c = 0;
  i64 m = 0;     // main record
  i64 nc = 0;    // diffusion components
  i64 nf = 0;    // right-boundary potentials
  i64 vx = 0;    // the excluded element
  i64 kind = 0;  // 0 MUR, 1 ACR, 2 LNACR
  // Lives in Call and not in Boundary because the inner interfaces of successive cells use up one
  // common chain. Resetting it per cell would hand the first cell's potentials to the second.
  i64 p13 = 0;   // next inner-interface potential record
  // Grid unknowns numbered so far in this pass; write_back raises it by the number of grid points
  // for each element it numbers.
  i64 unknowns = 0;
  // Temperature, pressure and time in this order, filled by set_conditions for the boundary at
  // hand.
  std::array<double, 3> tpa{};
  std::string line = std::string(static_cast<std::size_t>(kText), ' ');
  std::vector<double> ufrac = std::vector<double>(static_cast<std::size_t>(kFractions), 0.0);
};

// Made new for each link from a copy of the cell's prototype. What later links need, the cursors
// p14 and p15, must be copied back to the prototype by the caller.
struct Boundary {
  i64 cell = 0, number = 0, nb = 0;
  i64 link = 0, previous = 0, h = 0;
  // The left region hangs on the previous link and the right region on this one. A value of 0
  // means that there is no region on that side, as on the left of the first link.
  i64 ll = 0, lr = 0;
  bool lamellar = false;
  // Here r is the condition record for this end of the cell, 0 if it has none. It is picked from
  // the list at lbc in set_conditions.
  i64 lbc = 0, r = 0;
  i64 p14 = 0, p15 = 0;
  // Points into the caller's CellFlags, at the left flag for boundary 1 and the right flag
  // otherwise. It is null until set_conditions has run, and the flags must outlive it.
  bool* side_fixed = nullptr;
  // Conditions set at this boundary so far; extra_phase_conditions compares it with the component
  // count to see how many are still free.
  i64 conditions = 0;
  // The phases whose stored fractions gave the start values.
  i64 left_phase = 0, right_phase = 0;
  // True if both start phases are the first matrix phases of their regions, which is what calls
  // for the check on two phases that came out alike.
  bool matrix_both = false;
};

// Tells whether the two ends of a cell carry an equilibrium. The flags are set while conditions
// are entered and read afterwards by is_calculated and write_back, so they have to survive from
// link to link within the cell.
struct CellFlags {
  bool left_fixed = false;
  bool right_fixed = false;
};

// Strictly between the ends: with nb = 3 just boundary 2 is inner, and with nb = 2 there is none.
bool inner(const Boundary& bd) { return bd.h > 1 && bd.h < bd.nb; }
i64 first_phase(i64 lrg, Ws iw) { return lrg > 0 ? iw[lrg + regrec::kFirstPhase] : 0; }
bool is_matrix(i64 lap, Ws iw) {
  const i64 t = iw[lap + phrec::kType];
  return t == phrec::kMatrix || t == phrec::kSecondMatrix;
}
// Accepts kMatrix alone, whereas is_matrix takes the second matrix type as well. A region without
// such a phase, or no region, gives 0.
i64 first_matrix(i64 lrg, Ws iw) {
  for (const i64 lap : chain<DiffusionRecord>(iw, first_phase(lrg, iw))) {
    if (iw[lap + phrec::kType] == phrec::kMatrix) return lap;
  }
  return 0;
}

// The parenthesis is left open for the caller to add the element name and ")". Kinds other than 1
// and 2 fall back to MUR.
const char* kind_prefix(i64 kind) { return kind == 1 ? "ACR(" : kind == 2 ? "LNACR(" : "MUR("; }

// An element name as the two-character name fields hold it.
std::string short_name(i64 iel, Ws rez) {
  std::string n = rez_element_name(iel, rez);
  if (n.size() > 2) n.resize(2);
  return n;
}

bool line(Call& c, std::string_view text) { return run_rova3_line(text, c.p3, c.ws2, c.rez); }

// A condition line whose failure ends the call: a failure that ROVA-3 only
// flagged in vokdbg still leaves an error.
bool condition_line(Call& c, std::string_view text) {
  if (line(c, text)) return true;
  if (!error_pending()) st2err(1990, "DCALEQ", " ERROR SETTING CONDITION");
  return false;
}

// Scaled value of a fixed-potential (unknown) record: V * F, or V * F^2
// for an activity, F = 1 + (X(i) - 1) / 100.
double scaled(const Call& c, i64 rec, bool activity) {
  const UnknownView unknown(c.iw, rec);
  const double v = unknown[unkrec::kValue];
  const i64 i = unknown[unkrec::kIndex];
  // The index counts from 1. A record whose index lies outside x is treated as having X = 1, which
  // leaves its stored value unscaled.
  const double xi =
      i >= 1 && i <= static_cast<i64>(c.x.size()) ? c.x[static_cast<std::size_t>(i - 1)] : 1.0;
  // The unknowns are relative: X = 1 returns the stored value, and X = 3 gives F = 1.02. A
  // potential of 5000 then becomes 5100, and an activity of 0.5 becomes 0.5 * 1.0404 = 0.5202.
  const double f = 1.0 + (xi - 1.0) / 100.0;
  return activity ? v * f * f : v * f;
}

// The equilibrium number joins cell and boundary, so cell 2, boundary 3 is 2003. Numbers stay
// distinct as long as a cell has fewer than 1000 boundaries. An error from qseleq is left pending
// for the caller to test.
void select(Call& c, i64 cell_number, i64 h) {
  qseleq(1000 * cell_number + h, c.p3);
  c.iw[c.m + mainrec::kSelectedCell] = cell_number;
  c.iw[c.m + mainrec::kSelectedInterface] = h;
  if (vokdbg.level >= 1)
    write_list(output_unit(), {" SELECTED EQUILIBRIUM :", 1000 * cell_number + h});
}

// Forced automatic start values without a message, saved as the start
// point of later calculations.
bool forced_start(Call& c, std::string_view answer, bool clear_save_error) {
  std::string l = fixed_width(answer, 80);
  i64 pos = 1;
  qstart(l, pos, -3, c.p3, c.rez);
  if (error_pending()) return false;
  // Reached only after qstart succeeded. A failed save counts as failure too, unless
  // clear_save_error is set.
  qssteq(c.p3, c.rez);
  if (clear_save_error) reserr();
  return !error_pending();
}

// Returns nothing: a failure stays behind as the pending error, which the caller has to test
// before its next step.
void set_condition(std::string_view text, double value, Call& c) {
  dscond(std::string(text), value, c.p3, c.rez);
}

// A condition whose failure ends the call.
bool must_set(std::string_view text, double value, Call& c) {
  set_condition(text, value, c);
  if (!error_pending()) return true;
  // The error of dscond is cleared and replaced by 1990, so the caller sees the same code
  // whichever condition failed.
  reserr();
  st1err(1990, "DCALEQ", " ERROR SETTING CONDITION");
  return false;
}

void fatal_missing_potential(std::string_view first, i64 h) {
  output_line(first);
  write_list(output_unit(), {" FIX POTENTIAL IN INTERFACE #", h});
  // Callers return false after this, so the pass also ends if dstop comes back.
  dstop(first);
}

// "COMP-EQ" with one retry from ROVA-3's automatic start values; between
// the two attempts `between` may load further start values (false: the
// error it left returns). A second failure sets " ERROR COMPUTING
// EQUILIBIUM" with the failure code kept in vokdbg.failure_code.
template <typename Between>
bool compute_with_retry(Call& c, std::string_view first_message, Between between) {
  if (line(c, concat({rova3_command::kComputeEquilibrium, " - ; !"}))) return true;
  reserr();
  line(c, "LIST-CONDITION; !");
  st1err(1990, "DCALEQ", first_message);
  // The message is raised as an error and cleared at once, because the retry has to start without
  // a pending error.
  reserr();
  line(c, "SET-ALL-START-VALUES F; !");
  reserr();
  // Runs after the automatic start values are set, so what it loads replaces them; called earlier,
  // its values would be overwritten.
  if (!between()) return false;
  if (line(c, concat({rova3_command::kComputeEquilibrium, " - ; !"}))) {
    output_line(" EQUILIBRIUM CALCULATION SUCEEDED");
    return true;
  }
  // Read before the listing below, whose command line may change the code. A 0 is turned into 1 so
  // that the caller still finds a non-zero failure code.
  const i64 failure = vokdbg.failure_code != 0 ? vokdbg.failure_code : 1;
  reserr();
  line(c, "LIST-CONDITION; !");
  reserr();
  st2err(1990, "DCALEQ", " ERROR COMPUTING EQUILIBIUM");
  vokdbg.failure_code = failure;
  return false;
}

// The N-sum condition of the non-zero-volume components, set to 1.
bool amount_sum(Call& c) {
  std::string text;
  dptsso(text, c.iw, c.p3, c.rez);
  if (error_pending()) return false;
  std::string_view t = trim_blanks(text);
  // The text may end in "=", which is dropped because the value 1.0 goes to qbstcr as an argument
  // of its own.
  if (!t.empty() && t.back() == '=') t.remove_suffix(1);
  i64 pos = 0;
  qbstcr(t, pos, 1, 1.0, c.p3, c.rez);
  return !error_pending();
}

void enter_all(i64 lrg, Call& c) {
  for (const i64 lap : chain<DiffusionRecord>(c.iw, first_phase(lrg, c.iw))) {
    // Stops at the first failure and leaves the error pending; as nothing is returned, callers
    // test error_pending afterwards.
    if (error_pending()) break;
    dsetst(c.iw[lap + phrec::kPhase], c.iw[lap + phrec::kSet], phstatus::kEntered, c.p3, c.ws2,
           c.rez);
  }
}

// Text j (1-based) of a type-2 condition record: 48 characters in 6 words.
std::string condition_text(i64 r, i64 j, Ws iw) {
  const i64 arr = iw[r + condrec::kTexts];
  // The length word must reach the end of text j: with 6 words per text, text 2 needs at least 13.
  // A missing or shorter array gives an empty text, which the type-2 loop passes over.
  if (arr <= 0 || iw[arr] < condrec::kTextWords * j + 1) return {};
  return loadc(kConditionText, &iw[arr + condrec::text_word(j)]);
}

// A stored text pasted into a command line must stay one condition.
bool one_condition(std::string_view text) {
  // In the command lines built here ";" ends a condition and "!" the command, so "T=1000;P=1E5"
  // would be read as two. The "@" matters at the front alone, and an empty text passes.
  return text.find(';') == std::string_view::npos && text.find('!') == std::string_view::npos &&
         (text.empty() || text.front() != '@');
}

bool dormant_extras(i64 link, Call& c) {
  // No link counts as success, so callers may pass bd.previous at the first boundary without a
  // test.
  if (link <= 0) return true;
  std::vector<double> yf(static_cast<std::size_t>(kFractions), 0.0);
  for (const i64 lap : chain<DiffusionRecord>(c.iw, c.iw[link + linkrec::kInterfacePhases])) {
    const i64 iph = c.iw[lap + phrec::kPhase];
    const i64 ics = c.iw[lap + phrec::kSet];
    // Dormant, not suspended: such a phase stays out of the equilibrium while its driving force
    // can still be evaluated.
    dsetst(iph, ics, phstatus::kDormant, c.p3, c.ws2, c.rez);
    if (error_pending()) return false;
    // Composition sets from the second on receive their stored constitution, if there is one. The
    // first set keeps the start values it has.
    if (ics >= 2 && c.iw[lap + phrec::kLowerStartConstitution] > 0) {
      load_start_constitution(c.iw[lap + phrec::kLowerStartConstitution], yf, c.iw);
      dsscfp(iph, ics, yf.data(), c.p3, c.rez);
      if (error_pending()) return false;
    }
  }
  return true;
}

// The side region of the boundary's condition record and its grid point.
i64 side_region(const Boundary& bd) { return bd.h != 1 ? bd.ll : bd.lr; }
// The region left of a boundary touches it with its last grid point, the region right of boundary
// 1 with its first. In a region of 50 points the last boundary therefore reads point 50.
i64 side_point(const Boundary& bd, Ws iw) { return bd.h != 1 ? iw[bd.ll + regrec::kPoints] : 1; }

bool lcs_present(i64 r, Ws iw) {
  // These words are workspace positions. With a 0 among them, an access such as iw[lc1 + k] would
  // read unrelated words near the start of the workspace.
  if (iw[r + condrec::kFunctions] != 0 && iw[r + condrec::kActivityFunctions] != 0 &&
      iw[r + condrec::kValues] != 0) {
    return true;
  }
  dstop("DCALEQ, LC1,LC2,LC3 = 0 ");
  return false;
}

// Type 6: each matrix phase of the side region in turn, computed; the
// conditions of all but the last taken back.
bool per_element_conditions(Call& c, Boundary& bd) {
  if (!lcs_present(bd.r, c.iw)) return false;
  *bd.side_fixed = true;
  const i64 ls = side_region(bd);
  const i64 ipt = side_point(bd, c.iw);
  const bool second = c.iw[c.m + mainrec::kSecondMatrix] == 1;
  std::array<i64, kSidePhases> phases{};
  std::size_t n = 0;
  // The matrix phases are collected before the first calculation because the loop below must know
  // which one is last.
  for (const i64 lap : chain<DiffusionRecord>(c.iw, first_phase(ls, c.iw))) {
    if (!is_matrix(lap, c.iw)) continue;
    if (n == phases.size()) {
      st2err(1234, "DCALEQ", " TOO MANY MATRIX PHASES IN A REGION");
      return false;
    }
    phases[n++] = lap;
  }
  const i64 r = bd.r;
  const i64 lc1 = c.iw[r + condrec::kFunctions];
  const i64 lc2 = c.iw[r + condrec::kActivityFunctions];
  const i64 lc3 = c.iw[r + condrec::kValues];
  const i64 els = c.iw[r + condrec::kElements];
  for (std::size_t k = 0; k < n; ++k) {
    const i64 lap = phases[k];
    if (c.iw[c.m + mainrec::kForcedStartValues] == 1 && !forced_start(c, " F !", false))
      return false;
    if (second) {
      // With a second matrix phase the region's phases are entered together and their amounts sum
      // to 1. Otherwise the phases are suspended as a whole and the one at hand is then fixed; in
      // the reverse order the suspension would undo the fix.
      enter_all(ls, c);
      if (error_pending() || !amount_sum(c)) return false;
      dsttbc(ls, lap, r, lc1, lc2, lc3, els, ipt, c.line, c.tpa, c.iw, c.p3, c.ws2, c.rez);
    } else {
      dsetst(-1, 1, phstatus::kSuspend, c.p3, c.ws2, c.rez);
      if (error_pending()) return false;
      dsetst(c.iw[lap + phrec::kPhase], c.iw[lap + phrec::kSet], phstatus::kFix, c.p3, c.ws2,
             c.rez);
      if (error_pending()) return false;
      if (!dormant_extras(bd.previous, c) || !dormant_extras(bd.link, c)) return false;
      dsetbc(ls, lap, r, lc1, lc2, lc3, els, ipt, c.line, c.tpa, c.iw, c.p3, c.ws2, c.rez);
    }
    if (error_pending()) return false;
    if (!compute_with_retry(c, " ERROR COMPUTING EQUILIBIUM,TRYING AGAIN", [] { return true; }))
      return false;
    // The last phase keeps its conditions, since the results read afterwards belong to that
    // equilibrium; take_back finds the same phase again and removes them. With three phases, those
    // of the first two are taken back here.
    if (k + 1 < n) {
      if (second) {
        drttbc(ls, lap, r, lc1, lc2, lc3, els, ipt, c.line, c.tpa, c.iw, c.p3, c.ws2, c.rez);
      } else {
        drstbc(ls, lap, r, lc1, lc2, lc3, els, ipt, c.line, c.tpa, c.iw, c.p3, c.ws2, c.rez);
      }
      if (error_pending()) return false;
    }
  }
  return true;
}

// Type 9: the first phase of the side region entered alone, with
// activities from functions of time and amounts from its stored
// composition.
bool fixed_composition(Call& c, Boundary& bd) {
  if (!lcs_present(bd.r, c.iw)) return false;
  *bd.side_fixed = true;
  const i64 ls = side_region(bd);
  const i64 lap = first_phase(ls, c.iw);
  // A region without phases is no failure: the side still counts as fixed, though no condition is
  // set.
  if (lap <= 0) return true;
  dsetst(-1, 1, phstatus::kSuspend, c.p3, c.ws2, c.rez);
  if (error_pending()) return false;
  const i64 iph = c.iw[lap + phrec::kPhase];
  dsetst(iph, c.iw[lap + phrec::kSet], phstatus::kEntered, c.p3, c.ws2, c.rez);
  if (error_pending()) return false;
  std::vector<double> yf(static_cast<std::size_t>(kFractions), 0.0);
  dlyfw(ls, lap, side_point(bd, c.iw), yf.data(), c.iw);
  if (error_pending()) return false;
  std::vector<double> u(static_cast<std::size_t>(kFractions), 0.0);
  // Converts the site fractions at the boundary's grid point into the amounts that the N
  // conditions below take, indexed by element slot.
  spy2ae(yf.data(), u.data(), iph, Ws(), c.rez);
  if (error_pending()) return false;
  const i64 r = bd.r;
  const i64 lc1 = c.iw[r + condrec::kFunctions];
  const i64 lc2 = c.iw[r + condrec::kActivityFunctions];
  for (i64 k = 1; k <= c.iw[r + condrec::kCount]; ++k) {
    const i64 iel = c.iw[c.iw[r + condrec::kElements] + k];
    const std::string name = short_name(iel, c.rez);
    if (error_pending()) return false;
    // Activity and amount are independent switches for element k: a non-zero word in lc2 sets ACR,
    // a non-zero word in lc1 sets N, and an element with both gets both conditions.
    if (c.iw[lc2 + k] != 0) {
      double value = 0.0;
      i64 lpos = lc2 + k;
      // The function sees temperature, pressure and time, with 0 as its fourth variable.
      const std::array<double, 4> vars = {c.tpa[0], c.tpa[1], c.tpa[2], 0.0};
      drtmpt(lpos, vars, value, c.iw);
      if (error_pending()) return false;
      set_condition(concat({"ACR(", name, ")"}), value, c);
      if (error_pending()) return false;
    }
    if (c.iw[lc1 + k] != 0) {
      const i64 slot = element_slot(iel, c.rez);
      const double v = slot >= 0 && slot < kFractions ? u[static_cast<std::size_t>(slot)] : 0.0;
      set_condition(concat({"N(", name, ")"}), v, c);
      if (error_pending()) return false;
    }
  }
  bd.conditions = 1;
  return true;
}

// The mole fractions of the first phase of the side region at the
// boundary's grid point; errors cleared.
std::vector<double> side_mole_fractions(i64 ls, i64 lap, i64 ipt, Call& c) {
  std::vector<double> yf(static_cast<std::size_t>(kFractions), 0.0);
  std::vector<double> xf(static_cast<std::size_t>(kFractions), 0.0);
  dlyfw(ls, lap, ipt, yf.data(), c.iw);
  i64 set = c.iw[lap + phrec::kSet];
  // This stores the profile's site fractions as the phase's constitution in rez, because gsgxf
  // computes mole fractions from there. The change remains after the call. If a step fails, the
  // later ones are skipped and the fractions not yet filled stay 0.
  if (!error_pending()) gspyf(c.iw[lap + phrec::kPhase], set, yf.data(), c.rez);
  if (!error_pending()) gsgxf(c.iw[lap + phrec::kPhase], c.iw[lap + phrec::kSet], xf.data(), c.rez);
  reserr();
  return xf;
}

double mole_fraction(const std::vector<double>& xf, i64 iel) {
  // Mole fractions are indexed by element number minus 1, whereas the u vectors elsewhere in this
  // code are indexed by element_slot; the two must not be mixed.
  return iel >= 1 && iel <= kFractions ? xf[static_cast<std::size_t>(iel - 1)] : 0.0;
}

std::string mole_fraction_text(i64 lap, i64 iel, Call& c) {
  std::string text(128, ' ');
  i64 pos = 1;
  dxwrt(c.iw[lap + phrec::kPhase], c.iw[lap + phrec::kSet], iel, text, pos, c.iw, c.p3, c.rez, 128);
  return std::string(trim_blanks(text));
}

i64 elements_without_vacancy(Call& c) {
  i64 n = 0;
  i64 e = 0;
  // The loop ends at kMissingInt. The excluded element is left out because it takes no composition
  // condition.
  for (ffel(e, c.rez); e != kMissingInt; fnel(e, c.rez)) {
    if (e >= 1 && e != c.vx) ++n;
  }
  return n;
}

// An outer boundary without condition record that has extra phases or a
// watched driving force: the side's first phase keeps its composition.
bool default_outer_conditions(Call& c, Boundary& bd) {
  const i64 ls = side_region(bd);
  const i64 lap = first_phase(ls, c.iw);
  if (lap <= 0) return true;
  const std::vector<double> xf = side_mole_fractions(ls, lap, side_point(bd, c.iw), c);
  // Conditions still needed beside temperature and pressure: fractions add up to 1, so three
  // elements without the vacancy leave n = 2.
  i64 n = elements_without_vacancy(c) - 1;
  for (const i64 e : chain<DiffusionRecord>(c.iw, c.iw[lap + phrec::kElements])) {
    // This pass takes the elements with role 1 or higher; those with role 0 are left for the
    // second loop.
    if (c.iw[e + elrec::kRole] < 1) continue;
    const i64 iel = c.iw[e + elrec::kElement];
    const std::string text = mole_fraction_text(lap, iel, c);
    if (error_pending()) return false;
    set_condition(text, mole_fraction(xf, iel), c);
    if (error_pending()) return false;
    --n;
  }
  for (const i64 e : chain<DiffusionRecord>(c.iw, c.iw[lap + phrec::kElements])) {
    // Places the first pass left open are closed with activity 1 for elements of role 0. If it
    // already brought n to 0, nothing is added here.
    if (n < 1) break;
    const i64 iel = c.iw[e + elrec::kElement];
    if (c.iw[e + elrec::kRole] != 0 || iel == c.vx) continue;
    const std::string name = short_name(iel, c.rez);
    if (error_pending()) return false;
    set_condition(concat({"AC(", name, ")"}), 1.0, c);
    if (error_pending()) return false;
    --n;
  }
  if (!forced_start(c, " F !", false)) return false;
  *bd.side_fixed = true;
  return true;
}

// An outer boundary with extra phases whose side is not fixed yet: every
// matrix phase of the side keeps its composition while conditions are
// still free.
bool extra_phase_conditions(Call& c, Boundary& bd) {
  *bd.side_fixed = true;
  const i64 ls = side_region(bd);
  const i64 ipt = side_point(bd, c.iw);
  for (const i64 lap : chain<DiffusionRecord>(c.iw, first_phase(ls, c.iw))) {
    if (!is_matrix(lap, c.iw)) continue;
    const std::vector<double> xf = side_mole_fractions(ls, lap, ipt, c);
    // Two passes over the same element chain: the independent elements claim the free conditions
    // first, and dependent ones (role 0) get what remains.
    for (const bool dependent_pass : {false, true}) {
      for (const i64 e : chain<DiffusionRecord>(c.iw, c.iw[lap + phrec::kElements])) {
        // Stops once nc - 2 conditions are set. With nc = 5 and none set yet, three are added: the
        // differences are 5, 4 and 3, and at 2 the loop breaks. The count runs on across the
        // matrix phases, so a later phase may find no place left.
        if (c.nc - bd.conditions < 3) break;
        const i64 iel = c.iw[e + elrec::kElement];
        const bool dependent = c.iw[e + elrec::kRole] == 0;
        if (dependent != dependent_pass || iel == c.vx) continue;
        std::string text;
        double value = 0.0;
        // A dependent element for which ielsip holds is set through activity 1 instead of its
        // fraction from the profile.
        if (dependent && ielsip(iel, c.iw[lap + phrec::kPhase], c.rez)) {
          text = concat({"AC(", short_name(iel, c.rez), ")"});
          value = 1.0;
        } else {
          text = mole_fraction_text(lap, iel, c);
          value = mole_fraction(xf, iel);
        }
        if (error_pending()) return false;
        if (vokdbg.level >= 1)
          output_line(concat({dependent_pass ? "cmdlin 2=" : "cmdlin 1=", text}));
        if (!must_set(text, value, c)) return false;
        ++bd.conditions;
      }
    }
  }
  return true;
}

bool has_watched_driving_force(const Boundary& bd, Ws iw) {
  for (const i64 d : chain<DiffusionRecord>(iw, iw[bd.cell + cellrec::kDrivingForces])) {
    if (iw[d + dfrec::kBoundary] == bd.h) return true;
  }
  return false;
}

// Step 6: the conditions of the boundary's condition record.
bool boundary_conditions(Call& c, Boundary& bd) {
  // Chooses by the record's type. A type not handled here sets nothing and leaves the side
  // unfixed, so an outer boundary gets no equilibrium unless its extra phases lead to
  // extra_phase_conditions below.
  const i64 r = bd.r;
  const bool outer = bd.h == 1 || bd.h == bd.nb;
  const bool extras = c.iw[bd.link + linkrec::kInterfacePhases] > 0;
  const i64 type = r > 0 ? c.iw[r + condrec::kType] : 0;
  if (type == 2) {
    for (i64 j = 1; j <= c.iw[r + condrec::kCount]; ++j) {
      const std::string text = condition_text(r, j, c.iw);
      const std::string_view t = trim_blanks(text);
      // Blank texts are passed over without being counted as conditions.
      if (t.empty()) continue;
      if (!one_condition(t)) {
        st2err(1990, "DCALEQ", concat({" ILLEGAL CONDITION TEXT: ", t}));
        return false;
      }
      if (!condition_line(c, concat({rova3_command::kSetCondition, " ", t, ";"}))) return false;
      ++bd.conditions;
    }
    *bd.side_fixed = true;
  } else if (type == 7) {
    *bd.side_fixed = true;
    // The chain mixes records of several boundaries, and those of other boundaries are skipped. A
    // count of 4 uses three records, after which p15 stands behind them for the cell's later
    // links.
    for (i64 j = 1; j <= c.iw[r + condrec::kCount] - 1; ++j) {
      while (bd.p15 > 0 && c.iw[bd.p15 + unkrec::kBoundary] != bd.h)
        bd.p15 = UnknownView(c.iw, bd.p15).next();
      if (bd.p15 <= 0) {
        fatal_missing_potential(" FATAL ERROR IN DCALEQ, WHEN SETTING", bd.h);
        return false;
      }
      const std::string name = short_name(c.iw[bd.p15 + unkrec::kElement], c.rez);
      if (error_pending()) return false;
      set_condition(concat({kind_prefix(c.kind), name, ")"}), scaled(c, bd.p15, c.kind == 1), c);
      if (error_pending()) return false;
      bd.p15 = UnknownView(c.iw, bd.p15).next();
    }
    if (c.iw[c.m + mainrec::kSecondMatrix] == 1) {
      enter_all(side_region(bd), c);
      if (error_pending() || !amount_sum(c)) return false;
    }
  } else if (type == 6) {
    if (!per_element_conditions(c, bd)) return false;
  } else if (type == 9) {
    if (!fixed_composition(c, bd)) return false;
  } else if (r <= 0 && outer && (extras || has_watched_driving_force(bd, c.iw))) {
    if (!default_outer_conditions(c, bd)) return false;
  }
  // Tested last, because the branches above may already have fixed the side; adding composition
  // conditions then would give the solver too many.
  if (outer && !*bd.side_fixed && extras) return extra_phase_conditions(c, bd);
  return true;
}

// Step 5 and 6: fixed potentials, or the boundary's own conditions.
bool fixed_potentials(Call& c, Boundary& bd, CellFlags& flags) {
  const Ws iw = c.iw;
  if (inner(bd) && !bd.lamellar) {
    // Needs a phase in both regions: first_phase gives 0 for an empty one, and the phase number
    // would then be read relative to position 0.
    const i64 pl = iw[first_phase(bd.ll, iw) + phrec::kPhase];
    const i64 pr = iw[first_phase(bd.lr, iw) + phrec::kPhase];
    // The excluded element counts always, also when it is not selected and
    // so not among the elements walked.
    i64 k = c.vx != kMissingInt ? 1 : 0;
    i64 e = 0;
    for (ffel(e, c.rez); e != kMissingInt; fnel(e, c.rez)) {
      if (e != c.vx && (ieliph(e, pl, c.rez) || ieliph(e, pr, c.rez))) ++k;
    }
    // By the phase rule, two phases at given temperature and pressure leave the number of
    // components minus 2 free. With four elements and the excluded one k is 5, so two potentials
    // are set; with two elements k is 3 and none is needed.
    for (i64 j = 1; j <= k - 3; ++j) {
      if (c.p13 <= 0) {
        fatal_missing_potential(" FATAL ERROR IN DCALEQ, WHENSETTING", bd.h);
        return false;
      }
      const std::string name = short_name(iw[c.p13 + unkrec::kElement], c.rez);
      if (error_pending()) return false;
      set_condition(concat({kind_prefix(c.kind), name, ")"}), scaled(c, c.p13, c.kind == 1), c);
      if (error_pending()) return false;
      // Moves on for good: the next inner interface, also one in the next cell, continues from
      // here.
      c.p13 = UnknownView(iw, c.p13).next();
    }
    return true;
  }
  const bool right = bd.h == bd.nb && bd.h > 1 && !bd.lamellar;
  if (right && iw[c.m + mainrec::kCoarsening] == 1) {
    // When coarsening, the right end works in the equilibrium of boundary h - 1. far_field then
    // changes its phases and conditions, which take_back has to undo.
    select(c, bd.number, bd.h - 1);
    if (error_pending()) {
      reserr();
      st1err(1990, "DCALEQ", " ERROR CALLING QSELEQ");
      dstop(" ERROR CALLING QSELEQ");
      return false;
    }
    if (!*bd.side_fixed && iw[bd.link + linkrec::kInterfacePhases] > 0)
      return extra_phase_conditions(c, bd);
    return true;
  }
  if (right && iw[c.m + mainrec::kCoarsening] == 0 && iw[c.lts + tsrec::kCells] >= 2) {
    const std::string reference = short_name(iw[c.m + mainrec::kReferenceElement], c.rez);
    // Clears an error from looking up the reference element's name, so that it is not mistaken for
    // a failure in the loop below.
    reserr();
    for (i64 j = 1; j <= c.nf; ++j) {
      if (bd.p14 <= 0) {
        fatal_missing_potential(" FATAL ERROR IN DCALEQ, WHEN SETTING", bd.h);
        return false;
      }
      const i64 iel = iw[bd.p14 + unkrec::kElement];
      const std::string name = short_name(iel, c.rez);
      if (error_pending()) return false;
      // Components for which dczvcm holds are set by their own potential. The others are set by
      // the difference to the reference element, which leaves the reference's own potential open.
      const std::string text = dczvcm(iel, c.rez)
                                   ? concat({"MUR(", name, ")"})
                                   : concat({"MUR(", name, ")-MUR(", reference, ")"});
      // These values are potentials whatever c.kind says, so the scaling is linear and not
      // squared.
      set_condition(text, scaled(c, bd.p14, false), c);
      if (error_pending()) return false;
      bd.p14 = UnknownView(iw, bd.p14).next();
    }
    // Makes is_calculated true for this end; without it the conditions would be set but no
    // equilibrium computed.
    flags.right_fixed = true;
    return true;
  }
  return boundary_conditions(c, bd);
}

// Step 7, far-field equilibrium of the cell at its right boundary.
bool far_field(Call& c, Boundary& bd, CellFlags& flags) {
  const Ws iw = c.iw;
  select(c, bd.number, bd.h - 1);
  if (error_pending()) {
    reserr();
    st1err(1990, "DCALEQ", " ERROR CALLING QSELEQ");
    dstop(" ERROR CALLING QSELEQ");
    return false;
  }
  flags.right_fixed = true;
  dsetst(-1, 1, phstatus::kSuspend, c.p3, c.ws2, c.rez);
  if (error_pending()) return false;
  // The far field holds the phase iofmp finds in the first region of each cell, together with the
  // one from the region left of this boundary. Phase 0 from iofmp ends the pass with an error.
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[c.lts + tsrec::kFirstCell])) {
    const i64 first = iw[cell + cellrec::kFirstLink];
    i64 ics = 0;
    const i64 iph = first > 0 ? iofmp(iw[first + linkrec::kRegion], ics, iw) : 0;
    if (iph <= 0) {
      st2err(1234, "DCALEQ", " IPH=0 KPRG");
      return false;
    }
    dsetst(iph, ics, phstatus::kEntered, c.p3, c.ws2, c.rez);
    if (error_pending()) return false;
  }
  i64 ics = 0;
  const i64 iph = iofmp(bd.ll, ics, iw);
  if (iph <= 0) {
    st2err(1234, "DCALEQ", " IPH=0 LPRG");
    return false;
  }
  dsetst(iph, ics, phstatus::kEntered, c.p3, c.ws2, c.rez);
  if (error_pending()) return false;
  // Old conditions must go before the new set is built, since leftovers would add to the count
  // kept below.
  if (!condition_line(c, concat({rova3_command::kSetCondition, " *=NONE;!"}))) return false;
  std::string sum = concat({rova3_command::kSetCondition, " "});
  for (i64 e = dffc(c.rez); e != kMissingInt; e = dfnc(e, c.rez)) {
    if (dczvcm(e, c.rez)) continue;
    sum += concat({"N(", short_name(e, c.rez), ")+"});
  }
  if (error_pending()) return false;
  // Drops the plus sign after the last term. With components FE, CR and C, and dczvcm true for C,
  // the line ends as N(FE)+N(CR)=1.
  if (sum.back() == '+') sum.pop_back();
  if (!condition_line(c, sum + "=1;!")) return false;
  std::vector<double> totals(static_cast<std::size_t>(kConversionElements), 0.0);
  double size = 0.0;
  dgtauf(c.lts, totals.data(), size, c.a, c.b, iw, c.ws2, c.rez);
  if (error_pending()) return false;
  // P and T were set in set_conditions, but the removal of the conditions above took them away.
  if (!must_set("P", c.tpa[1], c) || !must_set("T", c.tpa[0], c)) return false;
  // Starts at 3 for P, T and the sum, and amounts are added until nc + 1 is reached. With nc = 5,
  // three amounts take the count from 3 to 6.
  i64 count = 3;
  auto amount = [&](i64 e) {
    const i64 slot = element_slot(e, c.rez);
    const double v =
        slot >= 0 && slot < kConversionElements ? totals[static_cast<std::size_t>(slot)] : 0.0;
    ++count;
    return must_set(concat({"N(", short_name(e, c.rez), ")"}), v, c);
  };
  // Components outside the sum need an amount of their own, so they come first. The places left go
  // to the others in element order, and those not reached follow from the sum.
  for (i64 e = dffc(c.rez); e != kMissingInt; e = dfnc(e, c.rez)) {
    if (e != c.vx && dczvcm(e, c.rez) && !amount(e)) return false;
  }
  i64 e = dffc(c.rez);
  while (count <= c.nc) {
    while (e != kMissingInt && (e == c.vx || dczvcm(e, c.rez))) e = dfnc(e, c.rez);
    if (e == kMissingInt) {
      st2err(1234, "DCALEQ", "NOT ENOUGH CONDITIONS");
      return false;
    }
    if (!amount(e)) return false;
    e = dfnc(e, c.rez);
  }
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[c.lts + tsrec::kFirstCell])) {
    i64 func = 0;
    dcgpst(func, cell, bd.h, bd.ll, bd.lr, iw);
    if (func == 0) continue;
    const i64 first = iw[cell + cellrec::kFirstLink];
    // The first region of a cell ends at its second link, so that link's boundary is the interface
    // whose position enters the energy addition.
    const i64 second = first > 0 ? LinkView(iw, first).next() : 0;
    if (second <= 0) {
      dstop("ERROR FINDING INTERFACE POSITION IN DCALEQ");
      return false;
    }
    double pos = 0.0, vel = 0.0;
    dgipau(pos, vel, cell, iw[second + linkrec::kBoundary], c.x, iw);
    if (error_pending()) return false;
    pos /= 1.5;
    const i64 region = iw[first + linkrec::kRegion];
    for (const i64 lap : chain<DiffusionRecord>(iw, first_phase(region, iw))) {
      dsstec(pos, vel, func, iw[lap + phrec::kPhase], iw[lap + phrec::kSet], c.line, c.tpa, iw,
             c.p3, c.rez, c.ws2);
      if (error_pending()) return false;
    }
  }
  return true;
}

// Step 7: the Gibbs-energy additions from the interface energy.
bool interface_energy(Call& c, Boundary& bd, CellFlags& flags) {
  i64 func = 0;
  dcgpst(func, bd.cell, bd.h, bd.ll, bd.lr, c.iw);
  const bool far = c.iw[c.m + mainrec::kCoarsening] == 1;
  // Boundary 1 has no region on its left to receive an addition, and the last boundary is handled
  // only when coarsening. With func = 0 no interface energy applies, and far_field is not called
  // either.
  if (func == 0 || bd.h <= 1 || bd.lamellar || !(bd.h < bd.nb || far)) return true;
  if (bd.h < bd.nb) {
    double pos = 0.0, vel = 0.0;
    dgipau(pos, vel, bd.cell, bd.h, c.x, c.iw);
    if (error_pending()) return false;
    // The addition goes to the phases of the left region; those on the right keep their Gibbs
    // energy.
    for (const i64 lap : chain<DiffusionRecord>(c.iw, first_phase(bd.ll, c.iw))) {
      dsstec(pos, vel, func, c.iw[lap + phrec::kPhase], c.iw[lap + phrec::kSet], c.line, c.tpa,
             c.iw, c.p3, c.rez, c.ws2);
      if (error_pending()) return false;
    }
    return true;
  }
  return far_field(c, bd, flags);
}

// Steps 1 to 7 for one boundary.
bool set_conditions(Call& c, Boundary& bd, CellFlags& flags) {
  const Ws iw = c.iw;
  // Has to come first, since fixed_potentials, interface_energy, take_back and write_back choose
  // their branch by this flag.
  bd.lamellar = dcipea(bd.ll, bd.lr, 1, c.ufrac.data(), iw, c.p3, c.rez);
  if (error_pending()) return false;
  select(c, bd.number, bd.h);
  if (error_pending()) {
    dstop("ERROR IN DCALEQ");
    return false;
  }
  // Old potential conditions of the components of the adjacent phases.
  {
    const i64 fl = first_phase(bd.ll, iw);
    const i64 fr = first_phase(bd.lr, iw);
    for (i64 e = dffc(c.rez); e != kMissingInt; e = dfnc(e, c.rez)) {
      const bool occurs = (fl > 0 && ieliph(e, iw[fl + phrec::kPhase], c.rez)) ||
                          (fr > 0 && ieliph(e, iw[fr + phrec::kPhase], c.rez));
      const std::string name = short_name(e, c.rez);
      if (occurs && !name.empty() && name != "VA") {
        line(c, concat({rova3_command::kSetCondition, " ", kind_prefix(c.kind), name, ")=NONE;!"}));
      }
      // Errors are dropped here: a component that had no potential condition to remove must not
      // end the pass.
      reserr();
    }
  }
  // Temperature and pressure.
  i64 ierr = 0;
  const double t = dctemp(c.time, loadr1(iw[bd.link + linkrec::kPosition]), ierr, iw);
  // The pressure is kept from rez, while the temperature comes from dctemp at this time and the
  // link's stored position. Both are put back as a pair.
  std::array<double, 2> tp{};
  gettp(tp.data(), c.rez);
  tp[0] = t;
  if (!error_pending()) puttp(tp.data(), c.rez);
  if (error_pending()) {
    reserr();
    st1err(1990, "DCALEQ", " ERROR SETTING CONDITION");
    return false;
  }
  if (!must_set("P", tp[1], c) || !must_set("T", tp[0], c)) return false;
  // Must be filled before fixed_potentials runs, because condition functions of time and
  // temperature are evaluated from it.
  c.tpa = {tp[0], tp[1], c.time};
  bd.side_fixed = bd.h == 1 ? &flags.left_fixed : &flags.right_fixed;
  // Word 1 of the list belongs to boundary 1, and word 2 serves the other boundaries.
  bd.r = bd.lbc > 0 ? iw[bd.lbc + (bd.h == 1 ? 1 : 2)] : 0;
  if (!fixed_potentials(c, bd, flags)) return false;
  return interface_energy(c, bd, flags);
}

// Step 8's start values of one side's phase at its grid point.
i64 side_start_values(Call& c, i64 lrg, i64 ipt) {
  if (lrg <= 0) return 0;
  const Ws iw = c.iw;
  // A matrix phase is preferred. The fallback to the first phase is noticed later in calculate,
  // where such a side does not count as matrix.
  i64 lap = first_matrix(lrg, iw);
  if (lap <= 0) lap = first_phase(lrg, iw);
  if (lap <= 0) return 0;
  const i64 iph = iw[lap + phrec::kPhase];
  const i64 ics = iw[lap + phrec::kSet];
  std::vector<double> yf(static_cast<std::size_t>(kFractions), 0.0);
  dlyfw(lrg, lap, ipt, yf.data(), iw);
  Structure s;
  if (!error_pending() && structure(iph, ics, s, c.rez)) {
    i64 k = 0;
    for (i64 sub = 1; sub <= s.nsub; ++sub) {
      // Index k runs on from sublattice to sublattice instead of restarting, which matches the
      // order of the fractions in yf.
      for (i64 j = 0; j < s.counts[static_cast<std::size_t>(sub - 1)]; ++j, ++k) {
        std::string text(kText, ' ');
        i64 pos = 1;
        write_at_most(text, pos, "SET-START-VALUE  ");
        dywrt(iph, ics, sub, s.species[static_cast<std::size_t>(k)], text, pos, c.p3, c.rez);
        write_at_most(text, pos, "=");
        qrealw(0, yf[static_cast<std::size_t>(k)], 12, text, pos);
        if (!error_pending()) line(c, trim_blanks(text));
        // Start values are only a help to the solver, so a line that fails is forgotten and the
        // next constituent is tried.
        reserr();
      }
    }
  }
  reserr();
  dsscfp(iph, ics, yf.data(), c.p3, c.rez);
  reserr();
  i64 set = ics;
  gspyf(iph, set, yf.data(), c.rez);
  reserr();
  // Comes last so that a stored start constitution replaces the values from the profile.
  if (iw[lap + phrec::kLowerStartConstitution] > 0) {
    load_start_constitution(iw[lap + phrec::kLowerStartConstitution], yf, iw);
    dsscfp(iph, ics, yf.data(), c.p3, c.rez);
    reserr();
  }
  // Returned even if some steps above failed, so calculate still knows which phase stands for this
  // side.
  return lap;
}

// "set-start-value" lines of a stored constitution (word 1 the count).
bool stored_start_lines(Call& c, i64 lap, i64 array, bool as_constitution) {
  const Ws iw = c.iw;
  std::vector<double> yf(static_cast<std::size_t>(kFractions), 0.0);
  load_start_constitution(array, yf, iw);
  const i64 iph = iw[lap + phrec::kPhase];
  const i64 ics = iw[lap + phrec::kSet];
  for (const i64 r : chain<DiffusionRecord>(iw, iw[lap + phrec::kSites])) {
    const i64 k = iw[r + siterec::kRunning];
    // Site records whose running number lies outside the stored array or the local vector are
    // passed over, so no fraction is read beyond either.
    if (k < 1 || k > counted_reals(iw, array).count() || k > kFractions) continue;
    std::string text(kText, ' ');
    i64 pos = 1;
    write_at_most(text, pos, "set-start-value ");
    dywrt(iph, ics, iw[r + siterec::kSublattice], iw[r + siterec::kSpecies], text, pos, c.p3,
          c.rez);
    write_at_most(text, pos, "=");
    qrealw(0, yf[static_cast<std::size_t>(k - 1)], 12, text, pos);
    // Unlike in side_start_values, a failure here ends the call, and compute_with_retry then gives
    // up its second attempt.
    if (error_pending()) return false;
    if (!line(c, trim_blanks(text))) return false;
  }
  if (as_constitution) dsscfp(iph, ics, yf.data(), c.p3, c.rez);
  return !error_pending();
}

// Steps 8 to 10: start values, the calculation with its retry and the
// check for two phases that came out alike.
bool calculate(Call& c, Boundary& bd) {
  const Ws iw = c.iw;
  reserr();
  if (iw[c.m + mainrec::kForcedStartValues] == 1) {
    if (!forced_start(c, " F !", false)) return false;
  } else {
    bd.left_phase = side_start_values(c, bd.ll, bd.ll > 0 ? iw[bd.ll + regrec::kPoints] : 0);
    bd.right_phase = side_start_values(c, bd.lr, 1);
  }
  // With forced start values both phases are still 0, and a fallback phase differs from
  // first_matrix. In either case the check for phases that came out alike is skipped.
  bd.matrix_both = bd.left_phase > 0 && bd.right_phase > 0 &&
                   first_matrix(bd.ll, iw) == bd.left_phase &&
                   first_matrix(bd.lr, iw) == bd.right_phase;
  // Runs between the two attempts. The left region offers its first phase's upper constitution and
  // the right its start phase's lower one, that is, the ends that meet at this boundary.
  auto stored = [&]() {
    const i64 fl = first_phase(bd.ll, iw);
    if (fl > 0 && iw[fl + phrec::kUpperStartConstitution] > 0 &&
        !stored_start_lines(c, fl, iw[fl + phrec::kUpperStartConstitution], false)) {
      return false;
    }
    const i64 pr = bd.right_phase;
    if (pr > 0 && iw[pr + phrec::kLowerStartConstitution] > 0 &&
        !stored_start_lines(c, pr, iw[pr + phrec::kLowerStartConstitution], true)) {
      return false;
    }
    return true;
  };
  if (!compute_with_retry(c, " ERROR COMPUTING EQUILIBIUM, TRYING AGAIN", stored)) return false;
  // Two matrix phases that ended in the same constitution are no real two-phase solution, so the
  // equilibrium is computed once more from automatic start values.
  if (bd.matrix_both && dcxfop(bd.left_phase, bd.right_phase, iw, c.p3, c.rez)) {
    std::string l = fixed_width(" F;!", 80);
    i64 pos = 1;
    qstart(l, pos, -3, c.p3, c.rez);
    if (error_pending()) return false;
    qssteq(c.p3, c.rez);
    reserr();
    if (!line(c, concat({rova3_command::kComputeEquilibrium, " - ; !"}))) {
      reserr();
      st2err(1990, "DCALEQ", " ERROR COMPUTING EQUILIBIUM");
      return false;
    }
  }
  return !error_pending();
}

// Step 11.
bool save_potentials(Call& c, Boundary& bd) {
  if (error_pending()) return false;
  dsavmu(bd.link, c.iw, c.p3, c.rez);
  if (error_pending()) return false;
  const i64 key = 1000 * bd.number + bd.h;
  // The record written with 4 is taken only while kEquationsEvaluated is 0, so later evaluations
  // leave it as it was; the one with 5 is renewed on each call. The key is the number built in
  // select.
  if (c.iw[c.m + mainrec::kEquationsEvaluated] == 0) dspsav(c.line, key, 4, c.iw, c.p3, c.rez);
  if (!error_pending()) dspsav(c.line, key, 5, c.iw, c.p3, c.rez);
  return !error_pending();
}

// Step 12.
bool take_back(Call& c, Boundary& bd, CellFlags& flags) {
  const Ws iw = c.iw;
  // Inner boundaries keep their potential conditions; set_conditions removes them on the next
  // visit.
  if (inner(bd)) return true;
  const bool right = bd.h == bd.nb && !bd.lamellar;
  if (right && iw[c.m + mainrec::kCoarsening] == 1) {
    // Undoes far_field in the borrowed equilibrium: the phases on both sides of the interface are
    // fixed again, their extra phases made dormant, and the far-field conditions removed.
    select(c, bd.number, bd.h - 1);
    if (error_pending()) {
      reserr();
      st1err(1990, "DCALEQ", " ERROR CALLING QSELEQ");
      dstop(" ERROR CALLING QSELEQ");
      return false;
    }
    dsetst(-1, 1, phstatus::kSuspend, c.p3, c.ws2, c.rez);
    if (error_pending()) return false;
    const i64 first = iw[bd.cell + cellrec::kFirstLink];
    i64 ics = 0;
    const i64 kprg = iofmp(iw[first + linkrec::kRegion], ics, iw);
    if (kprg <= 0) {
      st2err(1234, "DCALEQ", " IPH=0 KPRG");
      return false;
    }
    dsetst(kprg, ics, phstatus::kFix, c.p3, c.ws2, c.rez);
    if (error_pending() || !dormant_extras(first, c)) return false;
    const i64 lprg = iofmp(bd.ll, ics, iw);
    if (lprg <= 0) {
      st2err(1234, "DCALEQ", " IPH=0 LPRG");
      return false;
    }
    dsetst(lprg, ics, phstatus::kFix, c.p3, c.ws2, c.rez);
    if (error_pending() || !dormant_extras(bd.link, c)) return false;
    return condition_line(c, concat({rova3_command::kSetCondition, " *=NONE;!"}));
  }
  if (right && iw[c.m + mainrec::kCoarsening] == 0 && iw[c.lts + tsrec::kCells] >= 2) {
    const std::string reference = short_name(iw[c.m + mainrec::kReferenceElement], c.rez);
    reserr();
    // Walks from the head of the chain again, since bd.p14 has already moved past these records.
    // The texts must be built exactly as in fixed_potentials, or the conditions would not be
    // found.
    i64 p = iw[c.m + mainrec::kRightPotentials];
    for (i64 j = 1; j <= c.nf && p > 0; ++j, p = UnknownView(iw, p).next()) {
      const i64 iel = iw[p + unkrec::kElement];
      const std::string name = short_name(iel, c.rez);
      if (error_pending()) return false;
      const std::string text = dczvcm(iel, c.rez)
                                   ? concat({"MUR(", name, ")"})
                                   : concat({"MUR(", name, ")-MUR(", reference, ")"});
      if (!condition_line(c, concat({rova3_command::kSetCondition, " ", text, "=NONE; !"})))
        return false;
    }
    return true;
  }
  const i64 r = bd.r;
  if (r <= 0) return true;
  const i64 type = iw[r + condrec::kType];
  if (type == 6) {
    const i64 ls = side_region(bd);
    // per_element_conditions has already taken back the conditions of all matrix phases but the
    // last, so that one is looked up here.
    i64 last = 0;
    for (const i64 lap : chain<DiffusionRecord>(iw, first_phase(ls, iw))) {
      if (is_matrix(lap, iw)) last = lap;
    }
    if (last <= 0) return true;
    const i64 lc1 = iw[r + condrec::kFunctions];
    const i64 lc2 = iw[r + condrec::kActivityFunctions];
    const i64 lc3 = iw[r + condrec::kValues];
    const i64 els = iw[r + condrec::kElements];
    if (iw[c.m + mainrec::kSecondMatrix] == 1) {
      drttbc(ls, last, r, lc1, lc2, lc3, els, side_point(bd, iw), c.line, c.tpa, iw, c.p3, c.ws2,
             c.rez);
    } else {
      drstbc(ls, last, r, lc1, lc2, lc3, els, side_point(bd, iw), c.line, c.tpa, iw, c.p3, c.ws2,
             c.rez);
    }
    return !error_pending();
  }
  if (type == 7) {
    // Starts from the chain's head for the same reason as above: bd.p15 stands behind the records
    // that were used.
    i64 p = iw[c.m + mainrec::kType7Potentials];
    for (i64 j = 1; j <= iw[r + condrec::kCount] - 1; ++j) {
      while (p > 0 && iw[p + unkrec::kBoundary] != bd.h) p = UnknownView(iw, p).next();
      if (p <= 0) {
        fatal_missing_potential(" FATAL ERROR IN DCALEQ, WHEN SETTING", bd.h);
        return false;
      }
      const std::string name = short_name(iw[p + unkrec::kElement], c.rez);
      if (error_pending()) return false;
      if (!condition_line(c, concat({rova3_command::kSetCondition, " ", kind_prefix(c.kind), name,
                                     ")=NONE; !"})))
        return false;
      p = UnknownView(iw, p).next();
    }
    return true;
  }
  if (type == 9) return fixed_composition(c, bd);
  (void)flags;
  return true;
}

// Step 13: the largest driving force of the phases watched here.
bool driving_forces(Call& c, Boundary& bd) {
  const Ws iw = c.iw;
  Structure s;
  for (const i64 d : chain<DiffusionRecord>(iw, iw[bd.cell + cellrec::kDrivingForces])) {
    // Skips records for other boundaries and those not marked with -1 for evaluation.
    if (iw[d + dfrec::kBoundary] != bd.h || iw[d + dfrec::kToEvaluate] != -1) continue;
    double best = kNoDrivingForce;
    const i64 n = std::min<i64>(iw[d + dfrec::kPhaseCount], 10);
    for (i64 j = 0; j < n; ++j) {
      const i64 iph = iw[d + dfrec::kPhases + j];
      const i64 ics = iw[d + dfrec::kSets + j];
      const std::string phase = rova3_phase_text(iph, ics, c.p3, c.rez);
      if (error_pending()) return false;
      double dgm = 0.0;
      qgval(concat({"DGM(", phase, ")"}), dgm, c.p3, c.rez);
      if (error_pending()) return false;
      // A tie keeps the earlier phase, and a value that is not a number is passed over as well.
      if (!(dgm > best)) continue;
      best = dgm;
      if (!structure(iph, ics, s, c.rez)) return false;
      const i64 nc = s.constituents();
      // The old area is released before a new one is taken, because another phase may have a
      // different number of constituents. The size word holds nc, but at least 2 words are taken,
      // so the release applies the same minimum: one constituent is stored as 1 and released as 2.
      if (iw[d + dfrec::kArea] > 0)
        wrels(iw[d + dfrec::kArea], std::max<i64>(2, iw[d + dfrec::kAreaSize]), iw);
      i64 area = 0;
      wtake(area, std::max<i64>(2, nc), iw);
      if (error_pending() || area <= 0) return false;
      for (i64 k = 0; k < nc; ++k) storr1(iw[area + k], s.y[static_cast<std::size_t>(k)]);
      storr1(iw[d + dfrec::kLargest], best);
      iw[d + dfrec::kBestPhase] = iph;
      iw[d + dfrec::kBestSet] = ics;
      iw[d + dfrec::kArea] = area;
      iw[d + dfrec::kAreaSize] = nc;
    }
  }
  return true;
}

// Steps 14 and 15: the interface compositions of one side's matrix
// phases; on the right side the grid-point unknowns are numbered.
bool write_back(Call& c, Boundary& bd, const CellFlags& flags, bool right_side) {
  const Ws iw = c.iw;
  const i64 lrg = right_side ? bd.lr : bd.ll;
  if (lrg <= 0) return true;
  const i64 npt = iw[lrg + regrec::kPoints];
  // The two sides mirror each other: a region on the right is touched at its left edge and point
  // 1, a region on the left at its right edge and last point.
  const i64 uword = right_side ? elrec::kLeftU : elrec::kRightU;
  const i64 yword = right_side ? siterec::kLeftY : siterec::kRightY;
  const i64 point = right_side ? 1 : npt;
  // An outer end where nothing was computed; its edge u-fractions are written as 0 below.
  const bool open_end =
      right_side ? (bd.h == 1 && !flags.left_fixed) : (bd.h == bd.nb && !flags.right_fixed);
  const bool second = iw[c.m + mainrec::kSecondMatrix] == 1;
  const bool at_outer_end = right_side ? bd.h == 1 : bd.h == bd.nb;
  std::vector<double> u(static_cast<std::size_t>(kFractions), 0.0);
  Structure s;
  bool regional = false;
  for (const i64 lap : chain<DiffusionRecord>(iw, first_phase(lrg, iw))) {
    if (!is_matrix(lap, iw)) continue;
    const i64 iph = iw[lap + phrec::kPhase];
    const i64 ics = iw[lap + phrec::kSet];
    bool numbered = false;
    if (second) {
      // desufe gives the u-fractions of the whole region, so one call serves all its matrix
      // phases.
      if (!regional) {
        desufe(lrg, u.data(), iw, c.p3, c.rez);
        if (error_pending()) return false;
        regional = true;
      }
      for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
        if (iw[e + elrec::kRunning] < 1) continue;
        const i64 slot = element_slot(iw[e + elrec::kElement], c.rez);
        const double v = slot >= 0 && slot < kFractions ? u[static_cast<std::size_t>(slot)] : 0.0;
        storr1(iw[e + uword], open_end || iw[e + elrec::kRole] < 0 ? 0.0 : v);
      }
      numbered = true;
    } else {
      const bool none = dcidn(iph, c.rez);
      if (error_pending()) return false;
      if (!bd.lamellar) {
        if (!structure(iph, ics, s, c.rez)) return false;
        iw[c.m + mainrec::kCurrentPhase] = lap;
        std::fill(u.begin(), u.end(), 0.0);
        // Phases for which dcidn holds are stored as site fractions instead of u-fractions, and
        // their elements get no grid unknowns.
        if (none) {
          const i64 a = iw[lap + phrec::kSiteFractions];
          for (const i64 r : chain<DiffusionRecord>(iw, iw[lap + phrec::kSites])) {
            const i64 k = iw[r + siterec::kRunning];
            if (k < 1 || k > s.constituents()) continue;
            const double y = s.y[static_cast<std::size_t>(k - 1)];
            storr1(iw[r + yword], y);
            // The array holds the npt points of one constituent after the other. With npt = 50,
            // constituent 3 has its last point at 2 * 50 + 50 = 150 and its first at 101. At an
            // outer end the profile is left alone.
            if (!at_outer_end && a > 0 && k <= iw[a + kArrayCount])
              counted_reals(iw, a)[(k - 1) * npt + point] = y;
          }
        } else {
          spy2ae(s.y.data(), u.data(), iph, Ws(), c.rez);
          if (error_pending()) return false;
          for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
            if (iw[e + elrec::kRunning] < 1) continue;
            const i64 role = iw[e + elrec::kRole];
            const i64 slot = element_slot(iw[e + elrec::kElement], c.rez);
            const double v =
                slot >= 0 && slot < kFractions ? u[static_cast<std::size_t>(slot)] : 0.0;
            // An element with role 0 falls through both branches and keeps the edge value it has.
            if (open_end || role < 0) {
              storr1(iw[e + uword], 0.0);
            } else if (role == 1) {
              storr1(iw[e + uword], v);
            }
          }
        }
      }
      numbered = !none;
    }
    // Numbering is tied to the right side because a region lies to the right of one link; doing it
    // on both sides would count its unknowns twice.
    if (right_side && numbered) {
      for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
        if (iw[e + elrec::kRunning] < 1 || iw[e + elrec::kRole] != 1) continue;
        // Holds the first number of a run of npt unknowns: with 50 points, the first element
        // starts at 1 and the next at 51.
        iw[e + elrec::kUnknowns] = c.unknowns + 1;
        c.unknowns += npt;
      }
    }
  }
  return true;
}

// Meaningful only after set_conditions, which sets the flags for the outer ends.
bool is_calculated(const Boundary& bd, const CellFlags& flags) {
  return (inner(bd) && !bd.lamellar) || (bd.h == 1 && flags.left_fixed) ||
         (bd.h == bd.nb && flags.right_fixed);
}

// The state of one pass over the time step's cells.
Call pass_over_cells(i64 lts, double time, std::span<const double> x, i64 cc, Ws iw, Ws p3, Ws ws2,
                     Ws rez) {
  Call c{iw, p3, ws2, rez, 0, 0.0, x};
  c.lts = lts;
  c.time = time;
  c.x = x;
  c.c = cc;
  c.m = iw[dws::kMainRecord];
  c.nc = idnc(rez);
  c.nf = c.nc - 2;
  const i64 header = lgwvok(rez);
  // Without a header record there is no excluded element, and comparisons with kMissingInt then
  // match no element in the walks.
  c.vx = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  c.kind = iw[c.m + mainrec::kUnknownKind];
  c.p13 = iw[c.m + mainrec::kInnerPotentials];
  return c;
}

// A boundary of the cell before its link is known: the cell's number,
// last boundary, potential chains and boundary conditions.
Boundary cell_boundary(i64 cell, const Call& c, Ws iw) {
  Boundary bd;
  bd.cell = cell;
  bd.number = iw[cell + cellrec::kNumber];
  bd.nb = iw[cell + cellrec::kLastBoundary];
  // Both cursors begin at the head of their chain for each cell, in contrast to p13.
  bd.p14 = iw[c.m + mainrec::kRightPotentials];
  bd.p15 = iw[c.m + mainrec::kType7Potentials];
  bd.lbc = idglbc(bd.number, iw);
  return bd;
}

}  // namespace

// Returns the number of grid unknowns numbered. After a failure it returns early with the count so
// far and leaves kGridUnknowns as it was, so the number alone does not tell success.
i64 dcaleq(i64 lts, double time, std::span<const double> x, Ws iw, Ws p3, Ws ws2, Ws rez, double* u,
           double* y, i64 cc) {
  Call c = pass_over_cells(lts, time, x, cc, iw, p3, ws2, rez);
  for (const i64 cell : chain<DiffusionRecord>(iw, lts > 0 ? iw[lts + tsrec::kFirstCell] : 0)) {
    Boundary proto = cell_boundary(cell, c, iw);
    CellFlags flags;
    i64 previous = 0;
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      Boundary bd = proto;
      bd.link = link;
      bd.previous = previous;
      bd.h = iw[link + linkrec::kBoundary];
      bd.ll = previous > 0 ? iw[previous + linkrec::kRegion] : 0;
      bd.lr = iw[link + linkrec::kRegion];
      if (!set_conditions(c, bd, flags)) return c.unknowns;
      if (is_calculated(bd, flags)) {
        if (!calculate(c, bd) || !save_potentials(c, bd) || !take_back(c, bd, flags))
          return c.unknowns;
      }
      // Done without an equilibrium too: an open end needs its edge values cleared, and the region
      // on the right must be numbered in any case.
      if (!driving_forces(c, bd) || !write_back(c, bd, flags, false) ||
          !write_back(c, bd, flags, true)) {
        return c.unknowns;
      }
      // Hands the advanced cursors to the next link; otherwise it would read this boundary's
      // potentials again.
      proto.p14 = bd.p14;
      proto.p15 = bd.p15;
      previous = link;
    }
  }
  // Profiles are copied out after the last cell, and only if the caller gave both arrays.
  if (u != nullptr && y != nullptr) dmovpr(lts, iw, p3, rez, u, y);
  iw[c.m + mainrec::kGridUnknowns] = c.unknowns;
  return c.unknowns;
}

void dcaleq_cell_ends(i64 lts, double time, std::span<const double> x, Ws iw, Ws p3, Ws ws2,
                      Ws rez) {
  const i64 m = iw[dws::kMainRecord];
  // The same terms under which fixed_potentials sets the common potentials at a right end; in
  // other cases there is nothing to do here.
  if (lts <= 0 || iw[lts + tsrec::kCells] < 2 || iw[m + mainrec::kCoarsening] != 0) return;
  Call c = pass_over_cells(lts, time, x, 0, iw, p3, ws2, rez);
  // The potentials are common to all cells: every cell reads them from the
  // head of their chain.
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    Boundary bd = cell_boundary(cell, c, iw);
    i64 previous = 0;
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      if (iw[link + linkrec::kBoundary] != bd.nb || bd.nb <= 1) {
        // Links before the last are passed over, but still recorded, as the left region is read
        // from the previous link.
        previous = link;
        continue;
      }
      CellFlags flags;
      bd.link = link;
      bd.previous = previous;
      bd.h = bd.nb;
      bd.ll = previous > 0 ? iw[previous + linkrec::kRegion] : 0;
      bd.lr = iw[link + linkrec::kRegion];
      if (!set_conditions(c, bd, flags)) return;
      if (is_calculated(bd, flags)) {
        if (!calculate(c, bd) || !save_potentials(c, bd) || !take_back(c, bd, flags)) return;
        // Writes the left side alone, which updates the edge values and leaves the numbering of
        // the grid unknowns untouched.
        if (!write_back(c, bd, flags, false)) return;
      }
      previous = link;
    }
  }
}

}  // namespace vn
