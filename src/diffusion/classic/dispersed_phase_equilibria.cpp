/*
 * Solves one grid point's local equilibrium by imposing its element amounts as conditions, running
 * the compute command and reading phase contents back into per-point storage. dmecag controls the
 * path: it builds the conditions, compares them with eqcond and then either copies point ipt - 1
 * or solves and stores. dsgrpc must run between the solve and store_point, because the moles it
 * finds in zero-volume phases enter the stored volume fractions. Points have to be taken in
 * ascending order from 1. Failures travel through the shared error state, so a returned 0 or empty
 * string means nothing until that state is tested.
 */
#include "diffusion/classic/dispersed_phase_equilibria.hpp"

#include <algorithm>
#include <cmath>

#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/dispersed_phase_data.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "diffusion/data/zero_volume_phases.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/condition_by_name.hpp"

namespace vn {

namespace {

// An amount of 1 or more is imposed just below it.
constexpr double kLargestAmount = 0.99999999999999;

// "N(PHASE#set," for phase record p.
std::string phase_prefix(i64 p, Ws iw, Ws rez) {
  std::string name(24, ' ');
  gsphb(name, iw[p + phrec::kPhase], rez);
  if (error_pending()) return {};
  // For a phase named FCC with set 2 this gives "N(FCC#2,"; the caller appends an element or
  // species name and ")".
  return concat({"N(", trim_blanks(name), "#", std::to_string(iw[p + phrec::kSet]), ","});
}

double value_of(const std::string& text, Ws p3, Ws rez) {
  double v = 0.0;
  qgval(text, v, p3, rez);
  return v;
}

bool dispersed(i64 type) { return type == phrec::kSpheroid || type == phrec::kSecondMatrix; }

}  // namespace

// Without a header record the result is kMissingInt, the value that also ends the element loops,
// so comparing an element with it inside such a loop never excludes one.
i64 excluded_diffusion_element(Ws rez) {
  const i64 header = lgwvok(rez);
  return header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
}

double dispersed_phase_amount(i64 p, Ws iw, Ws p3, Ws rez) {
  const std::string prefix = phase_prefix(p, iw, rez);
  if (error_pending()) return 0.0;
  const bool zv_phase = dczvp(iw[p + phrec::kPhase], Ws(), rez);
  if (error_pending()) return 0.0;
  const i64 vx = excluded_diffusion_element(rez);
  double sum = 0.0;
  for (i64 el = dffc(rez); el != kMissingInt; el = dfnc(el, rez)) {
    if (el == vx) continue;
    // With 0.2 of A, 0.1 of B and 0.05 of a zero-volume element C, an ordinary phase yields 0.3
    // and a zero-volume phase 0.35.
    if (!zv_phase && dczvel(el, rez)) continue;
    const std::string name = rez_element_name(el, rez);
    if (error_pending()) return 0.0;
    sum += value_of(concat({prefix, name, ")"}), p3, rez);
    if (error_pending()) return 0.0;
  }
  return sum;
}

namespace {

std::size_t fraction_room() { return static_cast<std::size_t>(kMaxPhaseConstituents); }

// Point ipt - 1 copied to ipt: the site fractions of every phase and the
// volume fractions of the dispersed phases.
void copy_previous_point(i64 ldef, i64 lfirst, i64 ipt, Ws iw) {
  std::vector<double> y(fraction_room(), 0.0);
  // Needs ipt of at least 2 and a finished point ipt - 1; dmecag calls it only under that
  // condition. The one buffer y has room for the largest phase and is refilled for each record.
  for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
    dlyfw(ldef, p, ipt - 1, y.data(), iw);
    if (error_pending()) return;
    dsyfw(ldef, p, ipt, y.data(), iw);
    if (error_pending()) return;
    const i64 a = iw[p + phrec::kVolumeFractions];
    if (!dispersed(iw[p + phrec::kType]) || a <= 0) continue;
    const Ws points = point_values(iw, a);
    // A point beyond the stored array is skipped without an error.
    if (ipt <= points.size()) points[ipt] = points[ipt - 1];
  }
}

// The stored start constitutions of composition sets 2 and higher.
void set_stored_start_constitutions(i64 lfirst, Ws iw, Ws p3, Ws rez) {
  for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
    const i64 start = iw[p + phrec::kLowerStartConstitution];
    if (iw[p + phrec::kSet] < 2 || start <= 0) continue;
    // At least one entry is allocated, so the buffer is not empty even for a record that counts no
    // values.
    std::vector<double> y(
        static_cast<std::size_t>(std::max<i64>(counted_reals(iw, start).count(), 1)), 0.0);
    load_start_constitution(start, y, iw);
    dsscfp(iw[p + phrec::kPhase], iw[p + phrec::kSet], y.data(), p3, rez);
    if (error_pending()) return;
  }
}

// The equilibrium's constitution of every phase and the dispersed phases'
// volume fractions stored at point ipt.
void store_point(i64 cell, i64 reg, i64 lfirst, i64 ipt, double zvmol, Ws iw, Ws p3, Ws rez) {
  const i64 lts = iw[iw[dws::kMainRecord] + mainrec::kCurrentTimeStep];
  std::vector<i64> counts(static_cast<std::size_t>(kMaxSublattices), 0);
  std::vector<i64> species(fraction_room(), 0);
  std::vector<double> y(fraction_room(), 0.0);
  std::vector<double> sites(static_cast<std::size_t>(kMaxSublattices), 0.0);
  double sums[3] = {};
  for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
    const i64 iph = iw[p + phrec::kPhase];
    i64 set = iw[p + phrec::kSet];
    i64 nsub = 0;
    gsphs(iph, set, nsub, counts.data(), species.data(), y.data(), sites.data(), sums, rez);
    if (error_pending()) return;
    dsffts(lts, cell, reg, iph, iw[p + phrec::kSet], ipt, y.data(), iw, p3, rez);
    if (error_pending()) return;
    if (!dispersed(iw[p + phrec::kType])) continue;
    // The imposed condition makes the volume-carrying elements total 1 mole, and zvmol adds what
    // the zero-volume phases bind. An amount of 0.3 with zvmol 0.2 gives 0.3 / 1.2 = 0.25; with
    // zvmol 0 the amount is already the fraction.
    const double vf = dispersed_phase_amount(p, iw, p3, rez) / (zvmol + 1.0);
    if (error_pending()) return;
    dsvfop(iph, iw[p + phrec::kSet], ipt, lfirst, vf, iw);
    if (error_pending()) return;
  }
}

}  // namespace

// The amounts are imposed one by one through dscond, while the last volume-carrying element gets
// none and follows from the sum condition. The dscond calls come before the comparison with
// eqcond, so a copied point has also replaced the amounts in the equilibrium's conditions, though
// nothing was solved for it.
void dmecag(i64 cell, i64 ldef, i64 reg, i64 lfirst, i64& lel, i64 ipt, const double* uft,
            std::string& cndstr, std::vector<double>& eqcond, Ws iw, Ws p3, Ws rez, Ws scr) {
  const i64 m = iw[dws::kMainRecord];
  if (iw[m + mainrec::kCurrentTimeStep] == 0) {
    st2err(1234, "DMECAG", " NO TIMESTEP");
    return;
  }
  if (ipt == 1) {
    set_stored_start_constitutions(lfirst, iw, p3, rez);
    if (error_pending()) return;
  }
  // The sum condition over the volume-carrying elements.
  cndstr.clear();
  double sum = 0.0;
  lel = kMissingInt;
  for (i64 el = dffc(rez); el != kMissingInt; el = dfnc(el, rez)) {
    if (dczvel(el, rez)) continue;
    const std::string name = rez_element_name(el, rez);
    if (error_pending() || !one_command_item(name, "DMECAG")) return;
    cndstr += concat({"N(", name, ")+"});
    sum += uft[element_slot(el, rez)];
    lel = el;
  }
  // Drops the trailing plus sign: "N(A)+N(B)+" becomes "N(A)+N(B)" before "=1;!" is added.
  if (!cndstr.empty()) cndstr.pop_back();
  cndstr += "=1;!";
  // Only a sum above 1 is normalised. Contents of 0.7 and 0.5 are divided by 1.2, while a sum of
  // 0.98 stays as it is and the shortfall falls to element lel.
  sum = std::max(sum, 1.0);
  // The amounts of the other elements, as many as the system has.
  const i64 vx = excluded_diffusion_element(rez);
  std::vector<double> checkc;
  for (i64 el = dffc(rez); el != kMissingInt; el = dfnc(el, rez)) {
    // Imposing lel as well would fix the same quantity twice, since the sum condition already
    // determines it.
    if (el == vx || el == lel) continue;
    // The cap is applied before the division: a content of 1 with sum 1 becomes 0.99999999999999
    // and leaves lel a tiny positive amount.
    const double v = std::min(uft[element_slot(el, rez)], kLargestAmount) / sum;
    checkc.push_back(v);
    const std::string name = rez_element_name(el, rez);
    if (error_pending()) return;
    dscond(concat({"N(", name, ")"}), v, p3, rez);
    if (error_pending()) return;
  }
  const double absolute = 0.001 * loadr(m + mainrec::kMaxAbsoluteError, iw);
  const double relative = 0.001 * loadr(m + mainrec::kMaxRelativeError, iw);
  // An empty eqcond, as on a first call, differs in size and so forces a computation whenever
  // there are amounts to impose.
  bool changed = checkc.size() != eqcond.size();
  for (std::size_t k = 0; !changed && k < checkc.size(); ++k) {
    const double diff = std::fabs(checkc[k] - eqcond[k]);
    // Passing either limit is enough. With a relative accuracy of 0.05 the limit is 5e-5, so a
    // move from 0.2 to 0.20002, about 1e-4 relative, counts as changed. A zero amount has only the
    // absolute test, which avoids dividing by it.
    changed = diff > absolute || (checkc[k] != 0.0 && diff / std::fabs(checkc[k]) > relative);
  }
  // Point 1 has no predecessor to copy, so it is solved even when its amounts are unchanged.
  if (!changed && ipt > 1) {
    copy_previous_point(ldef, lfirst, ipt, iw);
    return;
  }
  // Updated only when a point is solved. Small moves over a run of copied points therefore add up
  // against the last solved amounts and in the end trigger a new solve.
  eqcond = checkc;
  if (!run_rova3_line(concat({rova3_command::kSetCondition, " ", cndstr}), p3, scr, rez)) return;
  if (vokdbg.level != 0) {
    write_list(output_unit(), {" List the conditions in grid-point #:", ipt});
    if (!run_rova3_line("LI-COND;!", p3, scr, rez)) return;
  }
  if (ipt == 1 && iw[m + mainrec::kPreviousTimeStep] != iw[dws::kFirstTimeStep]) {
    dssvif(ipt, iw, p3, rez);
    if (error_pending()) return;
  }
  if (iw[m + mainrec::kForcedStartValues] == 1) {
    if (!run_rova3_line("S_A_S F", p3, scr, rez)) return;
  }
  // A failed computation is handed to dfixeq. If that leaves no error set, the code below stores
  // the resulting equilibrium just as after a normal solve.
  if (!run_rova3_line(concat({rova3_command::kComputeEquilibrium, ";!"}), p3, scr, rez)) {
    dfixeq(ldef, lfirst, ipt, "DMECAG", iw, p3, rez, scr);
    if (error_pending()) return;
  }
  std::vector<double> rkorr;
  double zvmol = 0.0;
  // Only zvmol is used here; rkorr is local and dropped.
  dsgrpc(rkorr, ipt, lfirst, zvmol, iw, p3, rez);
  if (error_pending()) return;
  store_point(cell, reg, lfirst, ipt, zvmol, iw, p3, rez);
}

// Works in two passes over the same chain: the zero-volume phases give zvmol and their volume
// share s0, then the other phases give rkorr, weighted with that share removed.
void dsgrpc(std::vector<double>& rkorr, i64 ipt, i64 lfirst, double& zvmol, Ws iw, Ws p3, Ws rez) {
  const i64 nsp = rez[rezh::kSpeciesCount];
  // Species are numbered from 1, so entry 0 is unused.
  rkorr.assign(static_cast<std::size_t>(std::max<i64>(nsp, 0) + 1), 0.0);
  zvmol = 0.0;
  std::vector<bool> zero_volume_phase;
  bool any = false;
  for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
    zero_volume_phase.push_back(dczvp(iw[p + phrec::kPhase], Ws(), rez));
    if (error_pending()) return;
    any = any || zero_volume_phase.back();
  }
  if (!any) return;
  std::vector<std::string> names(static_cast<std::size_t>(nsp + 1));
  for (i64 s = 1; s <= nsp; ++s) {
    std::string name(24, ' ');
    gsspb(name, s, rez);
    if (error_pending()) return;
    names[static_cast<std::size_t>(s)] = std::string(trim_blanks(name));
  }
  // The amount of species s in phase record p; 0 where p has no s.
  auto amount = [&](i64 p, const std::string& prefix, i64 s) {
    if (!ispiph(s, iw[p + phrec::kPhase], rez)) return 0.0;
    return value_of(concat({prefix, names[static_cast<std::size_t>(s)], ")"}), p3, rez);
  };
  double s0 = 0.0;
  std::size_t k = 0;
  for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
    // The flags are in chain order, so k has to advance for skipped records too; that is why the
    // increment sits inside the test.
    if (!zero_volume_phase[k++]) continue;
    const std::string prefix = phase_prefix(p, iw, rez);
    if (error_pending()) return;
    for (i64 s = 1; s <= nsp; ++s) {
      zvmol += amount(p, prefix, s);
      if (error_pending()) return;
    }
    s0 += dgvfop(iw[p + phrec::kPhase], iw[p + phrec::kSet], ipt, lfirst, iw);
    if (error_pending()) return;
  }
  // Rescales the remaining phases to fill the whole volume. With s0 = 0.2, g is 1.25 and a phase
  // of fraction 0.4 weighs 0.5. When s0 reaches 1, g is 0, which avoids the division and leaves
  // rkorr at 0.
  const double g = s0 < 1.0 ? 1.0 / (1.0 - s0) : 0.0;
  k = 0;
  for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
    if (zero_volume_phase[k++]) continue;
    const std::string prefix = phase_prefix(p, iw, rez);
    if (error_pending()) return;
    std::vector<double> n(static_cast<std::size_t>(nsp + 1), 0.0);
    double ns = 0.0;
    for (i64 s = 1; s <= nsp; ++s) {
      n[static_cast<std::size_t>(s)] = amount(p, prefix, s);
      if (error_pending()) return;
      if (!dczvsy(s, rez)) ns += n[static_cast<std::size_t>(s)];
    }
    const double w = g * dgvfop(iw[p + phrec::kPhase], iw[p + phrec::kSet], ipt, lfirst, iw);
    if (error_pending()) return;
    // ns is the divisor below, so a phase without volume-carrying species contributes nothing.
    if (ns <= 0.0) continue;
    for (i64 s = 1; s <= nsp; ++s) {
      if (dczvsy(s, rez) && !dcisva(s, rez)) {
        // For example, 0.01 of a species in a phase with ns = 0.5 and w = 0.5 adds 0.01 / 0.5 *
        // 0.5 = 0.01.
        rkorr[static_cast<std::size_t>(s)] += n[static_cast<std::size_t>(s)] / ns * w;
      }
    }
  }
}

// The second command runs only if the first succeeds. The result comes from the error state, so an
// error already pending before the call can also make it true.
bool dssief(Ws p3, Ws rez, Ws scr) {
  if (run_rova3_line("S_A_S F", p3, scr, rez)) {
    run_rova3_line("SET-NUM 600,1E-9,1E-30,N;!", p3, scr, rez);
  }
  return error_pending();
}

}  // namespace vn
