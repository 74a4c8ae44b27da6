/*
 * Gives the dispersed phases of a region their start values and carries their balance through a
 * time step. Both entry points walk the cells and regions of a step and, for each region
 * concerned, select its own equilibrium, fix conditions grid point by grid point and have the
 * equilibrium computed. dsphgc writes the resulting site fractions and volume fractions into the
 * region; decwuf sums the element contents from the previous and the current step and passes them
 * to dmecag. Conditions set for the grid points are removed at the end of a region, so that the
 * equilibrium is not left with those of its last point. Failures travel through the global error
 * state, which is tested after nearly every call.
 */
#include "diffusion/classic/dispersed_phase_drivers.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/classic/dispersed_phase_equilibria.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/dispersed_phase_data.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "diffusion/data/zero_volume_phases.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/element_fractions.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/condition_by_name.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

namespace {

// A negative stored u-fraction enters the balance as this.
constexpr double kLowestFraction = 1e-9;

std::size_t fraction_room() { return static_cast<std::size_t>(kMaxPhaseConstituents); }

// A second matrix counts as dispersed when start values are made, although the balance of decwuf
// treats it together with the matrix.
bool dispersed(i64 type) { return type == phrec::kSpheroid || type == phrec::kSecondMatrix; }

// Room for the per-element vectors: every element slot of the system, and
// at least what the u-fraction conversions write.
std::size_t element_room(Ws rez) {
  i64 top = 0;
  for (i64 el = dffc(rez); el != kMissingInt; el = dfnc(el, rez)) {
    // Slots are used directly as indices, so a highest slot of 12 needs 13 entries.
    top = std::max(top, element_slot(el, rez));
  }
  return static_cast<std::size_t>(std::max<i64>(top + 1, kConversionElements));
}

// Selects the equilibrium of region r of cell c and sets T and P to the
// current values.
bool select_region_equilibrium(i64 c, i64 r, bool clear_all, Ws p3, Ws rez, Ws scr) {
  // Region 3 of cell 2 uses equilibrium 2103. The added 100 keeps region equilibria apart from the
  // interface equilibria, numbered 1000 times the cell plus the boundary, while boundary numbers
  // stay below 100.
  const i64 number = 1000 * c + r + 100;
  qseleq(number, p3);
  if (error_pending()) return false;
  if (vokdbg.level > 0) write_list(output_unit(), {" SELECTED EQUILIBRIUM :", number});
  // Clearing has to come before P and T are set, since it removes all conditions, these two
  // included.
  if (clear_all &&
      !run_rova3_line(concat({rova3_command::kSetCondition, " *=NONE ;!"}), p3, scr, rez))
    return false;
  double tp[2] = {};
  gettp(tp, rez);
  if (error_pending()) return false;
  dscond("P", tp[1], p3, rez);
  if (error_pending()) return false;
  dscond("T", tp[0], p3, rez);
  return !error_pending();
}

// The sum condition over the volume-carrying elements: "N(A)+N(B)".
std::string amount_sum(Ws rez, std::string_view routine) {
  // An empty text stands for an error as well as for a system without volume-carrying elements, so
  // callers test the error state.
  std::string sum;
  for (i64 el = dffc(rez); el != kMissingInt; el = dfnc(el, rez)) {
    if (dczvel(el, rez)) continue;
    const std::string name = rez_element_name(el, rez);
    if (error_pending() || !one_command_item(name, routine)) return {};
    sum += concat({"N(", name, ")+"});
  }
  if (!sum.empty()) sum.pop_back();
  return sum;
}

// Gives every non-matrix phase record of the region without a
// volume-fraction array one of n missing values.
bool ensure_volume_fractions(i64 lfirst, i64 n, Ws iw, Ws rez) {
  for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
    if (iw[p + phrec::kType] == phrec::kMatrix || iw[p + phrec::kVolumeFractions] > 0) continue;
    std::string name(24, ' ');
    gsphb(name, iw[p + phrec::kPhase], rez);
    if (error_pending()) return false;
    write_list(output_unit(),
               {concat({" WARNING: ", trim_blanks(name), " HAS NO VOLUME FRACTION", ", CREATING ONE"})});
    i64 a = 0;
    // One word more than there are points: word a itself is not a value, and point i lies at a +
    // i.
    dtake(a, n + 1, iw);
    if (a <= 0) return false;
    iw[p + phrec::kVolumeFractions] = a;
    for (i64 i = 1; i <= n; ++i) storr(a + i, iw, kMissingReal);
  }
  return true;
}

// The stored volume fraction of phase record p at point i, the missing
// value without one.
double raw_volume_fraction(i64 p, i64 i, Ws iw) {
  const i64 a = iw[p + phrec::kVolumeFractions];
  // The first word of the array bounds the index: with 51 there, points 1 to 50 can be read.
  if (a <= 0 || i < 1 || i >= iw[a]) return kMissingReal;
  return loadr(a + i, iw);
}

// The elements given an X condition: those in element order whose names
// do not end in "VA", all but the last (the n - 2 first when the n
// diffusion components count the vacancy; as many when they do not).
std::vector<std::pair<i64, std::string>> fixed_elements(Ws rez) {
  std::vector<std::pair<i64, std::string>> out;
  for (i64 el = dffc(rez); el != kMissingInt; el = dfnc(el, rez)) {
    const std::string name = rez_element_name(el, rez);
    if (error_pending()) return {};
    if (name.size() >= 2 && name.compare(name.size() - 2, 2, "VA") == 0) continue;
    out.emplace_back(el, name);
  }
  // Mole fractions add up to one, so the last follows from the others and a condition on it would
  // be one too many. Two elements thus give a single X condition.
  if (!out.empty()) out.pop_back();
  return out;
}

// One region of dsphgc: ldef its definition record, c and r its cell and
// region numbers.
void initialise_region(i64 ldef, i64 c, i64 r, Ws iw, Ws p3, Ws rez) {
  // At each grid point the overall composition is mixed from the phases present, the equilibrium
  // is computed for it, and the constitutions and amounts found are written back to the region.
  // The errors of the steps stay set for dsphgc to find.
  const i64 lfirst = iw[ldef + regrec::kFirstPhase];
  const i64 points = iw[ldef + regrec::kPoints];
  if (!ensure_volume_fractions(lfirst, points, iw, rez)) return;
  if (!select_region_equilibrium(c, r, false, p3, rez, vokstp())) return;
  const std::string sum = amount_sum(rez, "DSPHGC");
  if (error_pending()) return;
  const Ws scr = vokstp();
  // A fixed total amount completes the set: temperature, pressure, the total and all but one mole
  // fraction determine the equilibrium.
  if (!run_rova3_line(concat({rova3_command::kSetCondition, " ", sum, "=1;!"}), p3, scr, rez))
    return;
  const auto fixed = fixed_elements(rez);
  if (error_pending()) return;
  const std::size_t room = static_cast<std::size_t>(kMaxElementIndex);
  std::vector<double> xf1(room, 0.0), xf2(room, 0.0);
  std::vector<double> y(fraction_room(), 0.0);
  std::vector<i64> counts(static_cast<std::size_t>(kMaxSublattices), 0);
  std::vector<i64> species(fraction_room(), 0);
  std::vector<double> sites(static_cast<std::size_t>(kMaxSublattices), 0.0);
  std::vector<double> rkorr;
  double sums[3] = {};
  for (i64 i = 1; i <= points; ++i) {
    std::fill(xf2.begin(), xf2.end(), 0.0);
    // The volume fraction of the first phase record is used below as the weight of each phase that
    // is not dispersed.
    const double vfm = dgvfop(iw[lfirst + phrec::kPhase], iw[lfirst + phrec::kSet], i, lfirst, iw);
    if (error_pending()) return;
    for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
      // Each phase adds its own fractions only: a phase without a
      // composition at this point adds nothing.
      std::fill(xf1.begin(), xf1.end(), 0.0);
      std::fill(y.begin(), y.end(), kMissingReal);
      dlyfw(ldef, p, i, y.data(), iw);
      if (error_pending()) return;
      // The array was filled with the missing value beforehand, so a first entry still missing
      // means that nothing is stored for this phase here.
      if (y[0] == kMissingReal) continue;
      i64 set = iw[p + phrec::kSet];
      // The constitution has to be in REZ before gsgxf is asked for the element fractions that
      // belong to it.
      gspyf(iw[p + phrec::kPhase], set, static_cast<const double*>(y.data()), rez);
      if (error_pending()) return;
      gsgxf(iw[p + phrec::kPhase], iw[p + phrec::kSet], xf1.data(), rez);
      if (error_pending()) return;
      double weight = vfm;
      if (dispersed(iw[p + phrec::kType])) {
        weight = raw_volume_fraction(p, i, iw);
        // An array just created by ensure_volume_fractions holds missing values throughout, so
        // such a phase adds nothing to the mixture.
        if (weight == kMissingReal) continue;
      }
      // A matrix with weight 0.9 and fraction 0.2 and a dispersed phase with weight 0.1 and
      // fraction 0.6 give 0.18 + 0.06 = 0.24 for the element.
      for (std::size_t k = 0; k < room; ++k) xf2[k] += xf1[k] * weight;
    }
    for (const auto& [el, name] : fixed) {
      i64 pos = 0;
      // Element indices count from 1 and the array from 0; an index below 1 gets the fraction 0.
      qbstcr(concat({"X(", name, ")"}), pos, 1, el >= 1 ? xf2[static_cast<std::size_t>(el - 1)] : 0.0,
             p3, rez);
      if (error_pending()) return;
    }
    if (vokdbg.level != 0 && !run_rova3_line("LI-COND;!", p3, scr, rez)) return;
    if (!run_rova3_line(concat({rova3_command::kComputeEquilibrium, " ;!"}), p3, scr, rez)) {
      // The engine's own error is cleared first, so that the caller finds error 1990 with this
      // routine's name.
      reserr();
      st1err(1990, "DSPHGC", " ERROR COMPUTING EQUILIBIUM");
      return;
    }
    // Sums the amounts of the same elements that make up the sum condition; the phase amounts are
    // divided by it below.
    double nsub = 0.0;
    for (i64 el = dffc(rez); el != kMissingInt; el = dfnc(el, rez)) {
      if (dczvel(el, rez)) continue;
      double v = 0.0;
      qgval(concat({"N(", rez_element_name(el, rez), ")"}), v, p3, rez);
      if (error_pending()) return;
      nsub += v;
    }
    double zvmol = 0.0;
    dsgrpc(rkorr, i, lfirst, zvmol, iw, p3, rez);
    if (error_pending()) return;
    // Constitutions are stored for every phase, the matrix included, so the matrix profile also
    // becomes that of the computed equilibrium. Only dispersed phases go on to receive a volume
    // fraction.
    for (const i64 p : chain<DiffusionRecord>(iw, lfirst)) {
      i64 set = iw[p + phrec::kSet];
      i64 nsl = 0;
      gsphs(iw[p + phrec::kPhase], set, nsl, counts.data(), species.data(), y.data(), sites.data(),
            sums, rez);
      if (error_pending()) return;
      dsyfw(ldef, p, i, y.data(), iw);
      if (error_pending()) return;
      if (!dispersed(iw[p + phrec::kType])) continue;
      const double amount = dispersed_phase_amount(p, iw, p3, rez);
      if (error_pending()) return;
      // The amount is taken per mole of volume-carrying elements and then reduced by the factor
      // from dsgrpc: an amount of 0.12 with nsub = 1 and zvmol = 0.2 is stored as 0.1.
      storr(iw[p + phrec::kVolumeFractions] + i, iw, amount / nsub / (zvmol + 1.0));
    }
  }
  for (const auto& [el, name] : fixed) {
    if (!run_rova3_line(concat({rova3_command::kSetCondition, " X(", name, ")=NONE;!"}), p3, scr,
                        rez))
      return;
  }
  if (!run_rova3_line(concat({rova3_command::kSetCondition, " N=NONE;!"}), p3, scr, rez)) return;
  // The total "N" is not the sum of the components' amounts set above:
  // that condition is removed by its own text.
  run_rova3_line(concat({rova3_command::kSetCondition, " ", sum, "=NONE;!"}), p3, scr, rez);
}

// One region of decwuf.
struct StepRegion {
  // What decwuf gathers about a region before its grid points are visited. ldef, lfirst, lts and
  // previous are offsets into the diffusion workspace; c and r are the numbers that form the
  // equilibrium number.
  i64 c = 0, r = 0, ldef = 0, lfirst = 0, points = 0, lts = 0, previous = 0, lel = kMissingInt;
  double xoff = 0.0, vlo = 0.0, vhi = 0.0;
  bool zero_volume = false;
};

// For each grid point the element contents are built from what the dispersed phases held in the
// previous step and what the matrix phases hold now, and dmecag is called with them. The
// conditions are removed after the last point; an early return on an error leaves them in place.
void step_region(const StepRegion& g, Ws iw, Ws p3, Ws rez, Ws scr) {
  if (!select_region_equilibrium(g.c, g.r, true, p3, rez, scr)) return;
  // When neither boundary has moved, a grid point can be compared with the same point of the
  // previous step. Otherwise the earlier values have to be taken at the shifted position, through
  // dgvfip and dgifts.
  const bool moved = g.vlo != 0.0 || g.vhi != 0.0;
  const std::size_t room = element_room(rez);
  const i64 vx = excluded_diffusion_element(rez);
  std::vector<double> ufpt(room), ump(room), dum(room), uft(room), ufp(room), ufm(room);
  std::vector<double> y(fraction_room(), 0.0);
  std::vector<double> eqcond;
  std::string cndstr;
  i64 lel = kMissingInt;
  const i64 grid = iw[g.ldef + regrec::kGrid];
  for (i64 i = 1; i <= g.points; ++i) {
    lel = kMissingInt;
    for (i64 el = dffc(rez); el != kMissingInt; el = dfnc(el, rez)) {
      // Ends as the last volume-carrying element in chain order. It is left out of the balance, as
      // is the excluded element vx, and its identity goes to dmecag.
      if (!dczvel(el, rez)) lel = el;
    }
    for (auto* v : {&ufpt, &ump, &dum, &uft}) std::fill(v->begin(), v->end(), 0.0);
    double f = 1.0;
    if (g.zero_volume) {
      double s = 0.0;
      for (const i64 p : chain<DiffusionRecord>(iw, g.lfirst)) {
        if (!dczvp(iw[p + phrec::kPhase], Ws(), rez)) continue;
        s += dgvfop(iw[p + phrec::kPhase], iw[p + phrec::kSet], i, g.lfirst, iw);
        if (error_pending()) return;
      }
      // Spreads the volume over the phases that have one: zero-volume phases with a sum of 0.2
      // give the factor 1.25. A sum of 1 or more gives 0, which avoids the division by zero.
      f = s < 1.0 ? 1.0 / (1.0 - s) : 0.0;
    }
    for (const i64 p : chain<DiffusionRecord>(iw, g.lfirst)) {
      const i64 t = iw[p + phrec::kType];
      const i64 iph = iw[p + phrec::kPhase];
      const i64 ics = iw[p + phrec::kSet];
      std::fill(ufp.begin(), ufp.end(), 0.0);
      std::fill(ufm.begin(), ufm.end(), 0.0);
      double phi = 0.0;
      if (moved) {
        // A copy, so that the loop's own phase record stays the one that dgifts gets below.
        i64 lnewp = p;
        phi = dgvfip(g.previous, g.c, g.r, iph, ics, i, g.points, g.vlo, g.vhi, lnewp, g.xoff, grid,
                     iw);
        // At the first point with a positive lower velocity, and at the last point with a negative
        // upper velocity, the matrix counts with its full volume. These are the same signs for
        // which dcatsp is asked below.
        if (t == phrec::kMatrix && ((i == 1 && g.vlo > 0.0) || (i == g.points && g.vhi < 0.0))) {
          phi = 1.0;
        }
        if (error_pending()) return;
        dgifts(g.previous, g.c, g.r, iph, ics, i, g.points, y.data(), ufp.data(), p, g.xoff, grid, iw,
               p3, rez);
      } else {
        phi = t == phrec::kMatrix ? dgvfop(iph, ics, i, g.lfirst, iw) : raw_volume_fraction(p, i, iw);
        if (error_pending()) return;
        dgffts(g.previous, g.c, g.r, iph, ics, i, y.data(), ufp.data(), iw, p3, rez);
      }
      if (error_pending()) return;
      dgffts(g.lts, g.c, g.r, iph, ics, i, y.data(), ufm.data(), iw, p3, rez);
      if (error_pending()) return;
      // Tested before the scaling, because a missing value multiplied by the factor would no
      // longer be recognised.
      const bool missing = phi == kMissingReal;
      if (!missing) phi *= f;
      for (i64 el = dffc(rez); el != kMissingInt; el = dfnc(el, rez)) {
        if (el == vx || el == lel) continue;
        const std::size_t k = static_cast<std::size_t>(element_slot(el, rez));
        if (t == phrec::kMatrix || t == phrec::kSecondMatrix) {
          const double u = ufm[k] < 0.0 ? kLowestFraction : ufm[k];
          const double v = ufp[k] < 0.0 ? kLowestFraction : ufp[k];
          // Earlier content and change are kept apart but add up to the present content: 0.30 now,
          // 0.25 before and a volume fraction of 0.8 give 0.20 + 0.04 = 0.24, which is 0.30 times
          // 0.8.
          dum[k] += (u - v) * phi;
          ump[k] += v * phi;
        } else if (!missing) {
          // Other phases enter with the composition of the previous step alone; one without a
          // volume fraction is left out.
          ufpt[k] += ufp[k] * phi;
        }
      }
    }
    for (i64 el = dffc(rez); el != kMissingInt; el = dfnc(el, rez)) {
      if (el == vx || el == lel) continue;
      const std::size_t k = static_cast<std::size_t>(element_slot(el, rez));
      double lost = 0.0;
      // Without such a velocity the share from dcatsp stays 0.
      if (g.vlo > 0.0 || g.vhi < 0.0) {
        dcatsp(g.ldef, el, lost, p3, rez, iw);
        if (error_pending()) return;
      }
      uft[k] = lost + ufpt[k] + ump[k] + dum[k];
    }
    // cndstr and eqcond are declared outside the loop, so they carry over from point to point and
    // the condition text is still at hand for the removal below.
    dmecag(g.c, g.ldef, g.r, g.lfirst, lel, i, uft.data(), cndstr, eqcond, iw, p3, rez, scr);
    if (error_pending()) return;
  }
  // Only the part before the equals sign names the condition: a text of the form A=B is removed by
  // A=NONE. Without an equals sign there is nothing to remove.
  const std::size_t eq = cndstr.find('=');
  if (eq != std::string::npos) {
    if (!run_rova3_line(
            concat({rova3_command::kSetCondition, " ", cndstr.substr(0, eq), "=NONE;!"}), p3, scr,
            rez)) {
      return;
    }
  }
  // Goes through the elements with the same exclusions as the balance, using lel as it stands
  // after the last grid point.
  for (i64 el = dffc(rez); el != kMissingInt; el = dfnc(el, rez)) {
    if (el == vx || el == lel) continue;
    const std::string name = rez_element_name(el, rez);
    if (error_pending()) return;
    if (!run_rova3_line(concat({rova3_command::kSetCondition, " N(", name, ")=NONE;!"}), p3, scr,
                        rez))
      return;
  }
}

}  // namespace

// Regions that already have a composition for their first dispersed phase are passed over, so the
// time loop can call this in each of its passes without overwriting earlier results.
void dsphgc(i64 lts, Ws iw, Ws p3, Ws rez) {
  if (lts == 0) {
    st2err(1234, "DSPHGC", " NO TIMESTEP");
    return;
  }
  std::vector<double> y(fraction_room(), 0.0);
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      const i64 ldef = iw[link + linkrec::kRegion];
      // A link without a region behind it has no phases to look at.
      if (ldef <= 0) continue;
      i64 first_dispersed = 0;
      for (const i64 p : chain<DiffusionRecord>(iw, iw[ldef + regrec::kFirstPhase])) {
        if (dispersed(iw[p + phrec::kType])) {
          first_dispersed = p;
          break;
        }
      }
      if (first_dispersed == 0) continue;
      // The array is shared by all regions, so the marker is written anew before each query;
      // otherwise the composition of an earlier region could be taken for this one.
      std::fill(y.begin(), y.end(), kMissingReal);
      dlyfw(ldef, first_dispersed, 1, y.data(), iw);
      if (error_pending()) return;
      if (y[0] != kMissingReal) continue;
      initialise_region(ldef, iw[cell + cellrec::kNumber], iw[link + linkrec::kBoundary], iw, p3, rez);
      if (error_pending()) return;
    }
  }
}

// Works on regions with at least one spheroid phase; a region whose only dispersed phase is a
// second matrix is skipped.
void decwuf(Ws iw, Ws p3, Ws rez, Ws scr) {
  const i64 m = iw[dws::kMainRecord];
  const i64 lts = iw[m + mainrec::kCurrentTimeStep];
  if (lts == 0) {
    st2err(1234, "DECWUF", " NO TIMESTEP");
    return;
  }
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      const i64 ldef = iw[link + linkrec::kRegion];
      if (ldef <= 0) continue;
      StepRegion g;
      g.ldef = ldef;
      g.lfirst = iw[ldef + regrec::kFirstPhase];
      bool spheroid = false;
      for (const i64 p : chain<DiffusionRecord>(iw, g.lfirst)) {
        // Both flags are gathered in one walk over all phases. The walk may not stop at the first
        // spheroid, as a zero-volume phase can come after it.
        spheroid = spheroid || iw[p + phrec::kType] == phrec::kSpheroid;
        g.zero_volume = g.zero_volume || dczvp(iw[p + phrec::kPhase], Ws(), rez);
        if (error_pending()) return;
      }
      if (!spheroid) continue;
      g.c = iw[cell + cellrec::kNumber];
      g.r = iw[link + linkrec::kBoundary];
      g.points = iw[ldef + regrec::kPoints];
      g.lts = lts;
      // The step to compare with comes from the main record, not from a search along the chain of
      // time steps.
      g.previous = iw[m + mainrec::kPreviousTimeStep];
      g.xoff = loadr(link + linkrec::kPosition, iw);
      g.vlo = loadr(ldef + regrec::kLowerVelocity, iw);
      g.vhi = loadr(ldef + regrec::kUpperVelocity, iw);
      step_region(g, iw, p3, rez, scr);
      if (error_pending()) return;
    }
  }
}

}  // namespace vn
