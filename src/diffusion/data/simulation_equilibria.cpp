/*
 * Creates the numbered equilibria that belong to cell boundaries and gives them their first start
 * values. defint numbers a boundary and creates two equilibria for it, one for the boundary and
 * one, 100 higher, for the region attached to its link; dstrtv later recomputes the same numbers
 * from the stored boundary ordinal, so defint has to come first. dstrtv walks the cells and links
 * of the last time step, selects an equilibrium, suspends what is in it, then sets temperature,
 * pressure, phase statuses, amounts and constitutions. Commands act on whichever equilibrium is
 * selected, so their order matters. Errors stay pending in the helpers, and dstrtv checks after
 * nearly every step and stops at the first one.
 */
#include "diffusion/data/simulation_equilibria.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/data/time_functions.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/species.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/start_values.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

// Limit on the matrix phases carried from one region to the next boundary; dstrtv raises error
// 1234 when a region would add one more.
constexpr i64 kRememberedPhases = 20;
// Room for the site fractions of one phase. It sizes the vectors here and is also the upper bound
// grid_point_start checks a running number against.
constexpr i64 kFractions = 1000;
// The clipping range for start fractions and start amounts, which keeps them off exactly 0 and 1.
// The two bounds do not add up to 1, so a clipped sublattice needs drssf to sum to 1 again.
constexpr double kLowest = 0.00025;
constexpr double kHighest = 0.99972;

bool debugging() { return vokdbg.level > 0; }

// Reports a pending error; true when one was pending.
bool failed() {
  i64 code = 0;
  return sg1err(code);
}

// "SET-REFERENCE-STATE" lines of every reference state for the current
// equilibrium; a record for all components (species -1) is written "*",
// one of the elements' own reference (phase 0) "SER".
void reference_states(Ws iw, Ws p3, Ws ws2, Ws rez) {
  for (const i64 r : chain<LinkedThrough<refrec::kNext>>(iw, iw[dws::kReferenceStates])) {
    std::string species = fixed_width("*", 24), phase = fixed_width("SER", 24);
    if (iw[r + refrec::kSpecies] != -1) gsspb(species, iw[r + refrec::kSpecies], rez);
    if (!error_pending() && iw[r + refrec::kPhase] != 0) gsphb(phase, iw[r + refrec::kPhase], rez);
    // The line is sent only when both names were found. A missing temperature or pressure is
    // written as "*", any other value with twelve digits.
    if (!error_pending()) {
      std::string line = concat({"SET-REFERENCE-STATE ", trim_blanks(species), " ", trim_blanks(phase)});
      for (const i64 word : {refrec::kTemperature, refrec::kPressure}) {
        const double v = loadr1(iw[r + word]);
        line += ' ';
        line += v == kMissingReal ? std::string("*") : twelve_digit_text(v);
      }
      line += " ;!";
      run_rova3_line(line, p3, ws2, rez);
    }
    // An error in one record is reported and then cleared, so the remaining reference states are
    // still entered and the caller sees nothing pending.
    i64 code = 0;
    sg1err(code);
    reserr();
  }
}

// Makes the equilibrium current for the commands that follow. A failure is left pending, so
// callers test for it before sending anything.
void select(i64 number, Ws p3) {
  qseleq(number, p3);
  if (debugging()) write_list(output_unit(), {" SELECTED EQUILIBRIUM :", number});
}

// Receives one phase's structure from gsphs. Species and fractions lie one after another,
// sublattice by sublattice, and counts tells where each sublattice ends. dstrtv reuses a single
// object for all its phases, so its content belongs to the phase last queried.
struct Structure {
  i64 nsub = 0;
  std::array<i64, 10> counts{};
  std::vector<i64> species = std::vector<i64>(static_cast<std::size_t>(kFractions), 0);
  std::vector<double> y = std::vector<double>(static_cast<std::size_t>(kFractions), 0.0);
  std::array<double, 10> sites{};
};

// Fills s for composition set ics, handing gsphs a local copy of the set number. False means the
// error is still pending.
bool structure(i64 iph, i64 ics, Structure& s, Ws rez) {
  i64 set = ics;
  double sums[3] = {};
  gsphs(iph, set, s.nsub, s.counts.data(), s.species.data(), s.y.data(), s.sites.data(), sums, rez);
  return !error_pending();
}

// The site fractions of phase record lap of region lrg at grid point ipt
// from its site records, clipped, into yf and sent as start values.
void grid_point_start(i64 lrg, i64 lap, i64 ipt, const Structure& s, std::vector<double>& yf,
                      Ws iw, Ws p3, Ws ws2, Ws rez) {
  // The start values go to the equilibrium currently selected, and s must already hold the
  // structure of this same phase, because its counts decide which sublattices have a single
  // constituent.
  const i64 iph = iw[lap + phrec::kPhase];
  const i64 ics = iw[lap + phrec::kSet];
  std::vector<double> stored(static_cast<std::size_t>(kFractions), 0.0);
  dlyfw(lrg, lap, ipt, stored.data(), iw);
  if (error_pending()) return;
  for (const i64 r : chain<DiffusionRecord>(iw, iw[lap + phrec::kSites])) {
    const i64 c = iw[r + siterec::kRunning];
    const i64 sub = iw[r + siterec::kSublattice];
    // Running numbers count from 1 through all sublattices of the phase. A site record outside the
    // vectors or the phase's sublattices is passed over rather than indexed.
    if (c < 1 || c > kFractions || sub < 1 || sub > s.nsub) continue;
    double v = std::clamp(stored[static_cast<std::size_t>(c - 1)], kLowest, kHighest);
    // A lone constituent fills its sublattice, so its value goes back to exactly 1 after the
    // clipping. With two constituents stored as 1 and 0, the values sent are 0.99972 and 0.00025.
    if (s.counts[static_cast<std::size_t>(sub - 1)] == 1) v = 1.0;
    yf[static_cast<std::size_t>(c - 1)] = v;
    std::string text(256, ' ');
    i64 pos = 1;
    write_at_most(text, pos, "set-start-value ");
    dywrt(iph, ics, sub, iw[r + siterec::kSpecies], text, pos, p3, rez);
    write_at_most(text, pos, "=");
    qrealw(0, v, 12, text, pos);
    vokdbg.failure_code = 0;
    run_rova3_line(trim_blanks(text), p3, ws2, rez);
  }
}

// Sends the start amount NP of one phase to the selected equilibrium. The caller supplies the
// terminator of the command in end; without a phase text nothing is sent and the error stays
// pending.
void amount_line(i64 iph, i64 ics, double amount, std::string_view end, Ws p3, Ws ws2, Ws rez) {
  const std::string phase = rova3_phase_text(iph, ics, p3, rez);
  if (error_pending()) return;
  run_rova3_line(concat({"SET-START-VALUE NP(", phase, ")=", twelve_digit_text(amount), end}), p3, ws2, rez);
}

// Chooses the status for matrix phases at a boundary. Links between two regions get fixed phases;
// an outer end of the cell gets entered ones, but only if the cell has a boundary-condition record
// whose condition on that side is of type 2.
i64 boundary_status(i64 link, i64 cell, Ws iw) {
  const bool first = iw[link + linkrec::kBoundary] == 1 || iw[cell + cellrec::kFirstLink] == link;
  const bool last = LinkView(iw, link).next() == 0;
  if (!first && !last) return phstatus::kFix;
  const i64 lbc = idglbc(iw[cell + cellrec::kNumber], iw);
  if (lbc <= 0) return phstatus::kFix;
  // Word 1 after lbc belongs to the first end and word 2 to the last. A link that is both ends is
  // tested on both sides, and one condition of type 2 is enough.
  for (const i64 side : {i64{1}, i64{2}}) {
    if ((side == 1 && !first) || (side == 2 && !last)) continue;
    const i64 r = iw[lbc + side];
    if (r > 0 && iw[r + condrec::kType] == 2) return phstatus::kEntered;
  }
  return phstatus::kFix;
}

// tp holds temperature first and pressure second, the order dstrtv also passes to puttp. The start
// call comes after both conditions are set, and is not reached if either of them fails.
void set_tp(const std::array<double, 2>& tp, Ws p3, Ws rez) {
  dscond("P", tp[1], p3, rez);
  if (error_pending()) return;
  dscond("T", tp[0], p3, rez);
  if (error_pending()) return;
  std::string line = fixed_width(" Y !", 80);
  i64 pos = 1;
  qstart(line, pos, -3, p3, rez);
}

}  // namespace

// Takes the next boundary ordinal of the cell, stores it in the link and returns the number of the
// boundary equilibrium. For cell 2 and its third boundary this gives 3 and 2003, and the region's
// equilibrium is 2103. The pairs of one cell stay distinct for ordinals up to 100; ordinal 101
// would give 2101, which already belongs to ordinal 1.
void defint(i64 link, i64 cell, i64& number, Ws iw, Ws p3, Ws ws2, Ws rez) {
  const i64 k = iw[cell + cellrec::kLastBoundary] + 1;
  iw[cell + cellrec::kLastBoundary] = k;
  iw[link + linkrec::kBoundary] = k;
  number = 1000 * iw[cell + cellrec::kNumber] + k;
  for (const i64 n : {number, number + 100}) {
    std::string line(64, ' ');
    i64 pos = 1;
    write_at_most(line, pos, "CREATE_NEW_EQUILIBRIUM ");
    qintew(n, line, pos);
    write_at_most(line, pos, " 1;!");
    run_rova3_line(trim_blanks(line), p3, ws2, rez);
    // Clears an error from the creation command, so the reference states are still attempted and
    // the second equilibrium of the pair is still created.
    reserr();
    reference_states(iw, p3, ws2, rez);
  }
}

// Scales the fractions in place so that they sum to 1 in each sublattice. With counts 2 and 1 and
// fractions 0.99972, 0.00025 and 1, the first sum is 0.99997 and the first value becomes 0.99975,
// while the last stays 1. A sublattice summing to 0 is left as it is, which avoids a division by
// zero.
void drssf(i64 nsub, const i64* ncon, double* y) {
  i64 k = 0;
  for (i64 s = 0; s < nsub; ++s) {
    const i64 n = ncon[s];
    double sum = 0.0;
    for (i64 j = 0; j < n; ++j) sum += y[k + j];
    if (sum != 0.0) {
      for (i64 j = 0; j < n; ++j) y[k + j] /= sum;
    }
    k += n;
  }
}

// Debug listing of the constitution in y. The phase structure is queried again only for counts and
// species names; the printed values are the caller's. y must follow the same running order, since
// k advances through all sublattices without restarting.
void dwrtdi(i64 iph, i64 ics, const double* y, i64 number, Ws p3, Ws rez) {
  const i64 out = output_unit();
  write_list(out, {" setting start values at interface:", number});
  Structure s;
  if (!structure(iph, ics, s, rez)) return;
  i64 k = 0;
  for (i64 sub = 1; sub <= s.nsub; ++sub) {
    for (i64 j = 0; j < s.counts[static_cast<std::size_t>(sub - 1)]; ++j, ++k) {
      std::string text(128, ' ');
      i64 pos = 1;
      dywrt(iph, ics, sub, s.species[static_cast<std::size_t>(k)], text, pos, p3, rez);
      if (error_pending()) return;
      unit_write_line(out, concat({" ", trim_blanks(text), "=", fmt_g(y[k], 18, 9)}));
    }
  }
}

void dstrtv(Ws iw, Ws p3, Ws ws2, Ws rez) {
  i64 lts = iw[dws::kFirstTimeStep];
  if (lts <= 0) return;
  // Follows the chain to its end, so lts finishes as the newest record and its time fixes the
  // temperature and pressure used for all cells.
  for (const i64 t : chain<DiffusionRecord>(iw, lts)) lts = t;  // the last time step
  const double time = loadr1(iw[lts + tsrec::kTime]);
  i64 ierr = 0;
  std::array<double, 2> tp = {dctemp(time, 0.0, ierr, iw), 0.0};
  if (failed()) return;
  tp[1] = dcpres(time, ierr, iw);
  if (failed()) return;
  puttp(tp.data(), rez);
  if (failed()) return;
  std::vector<double> yf(static_cast<std::size_t>(kFractions), 0.0);
  Structure s;
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    if (iw[cell + cellrec::kFirstLink] <= 0) return;
    std::vector<i64> remembered;
    // Together with remembered this is the state carried from link to link: the region just passed
    // lies on the left of the next boundary. Both start afresh for each cell.
    i64 previous_region = 0;
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      const i64 status = boundary_status(link, cell, iw);
      const i64 k = iw[link + linkrec::kBoundary];
      // Must match the numbering in defint, as this is the only way back to the equilibria created
      // there.
      const i64 e = 1000 * iw[cell + cellrec::kNumber] + k;
      select(e, p3);
      if (failed()) return;
      // Everything is suspended first, so that the phases given a status further down are the ones
      // taking part, whatever the equilibrium held before.
      run_rova3_line(concat({rova3_command::kChangeStatus, " PHASE *=SUSPEND,,,,;!"}), p3, ws2,
                     rez);
      if (failed()) return;
      run_rova3_line(concat({rova3_command::kChangeStatus, " COMP *=SUSPEND,,,,;!"}), p3, ws2, rez);
      if (failed()) return;
      set_tp(tp, p3, rez);
      if (failed()) return;
      // The extra phases listed at the boundary.
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[link + linkrec::kInterfacePhases])) {
        const i64 iph = iw[lap + phrec::kPhase];
        const i64 ics = iw[lap + phrec::kSet];
        dsecfp(iph, iw, p3, rez, ws2);
        if (failed()) return;
        dsetst(iph, ics, phstatus::kDormant, p3, ws2, rez);
        if (failed()) return;
        if (iw[lap + phrec::kLowerStartConstitution] > 0) {
          load_start_constitution(iw[lap + phrec::kLowerStartConstitution], yf, iw);
          dsscfp(iph, ics, yf.data(), p3, rez);
          if (failed()) return;
          if (debugging()) dwrtdi(iph, ics, yf.data(), e, p3, rez);
          if (failed()) return;
        }
      }
      // The matrix phases of the region on the left.
      const double share = remembered.empty() ? 0.0 : 1.0 / static_cast<double>(remembered.size());
      for (const i64 lap : remembered) {
        const i64 iph = iw[lap + phrec::kPhase];
        const i64 ics = iw[lap + phrec::kSet];
        const i64 type = iw[lap + phrec::kType];
        if (!structure(iph, ics, s, rez) || failed()) return;
        dsecfp(iph, iw, p3, rez, ws2);
        if (failed()) return;
        if (status == phstatus::kEntered) dsetst(iph, ics, phstatus::kEntered, p3, ws2, rez);
        // With fixed status only the phase of type kMatrix is fixed; a second matrix phase gets no
        // status command here. With entered status both types are entered and given an amount.
        if (status == phstatus::kFix && type == phrec::kMatrix) dsetst(iph, ics, phstatus::kFix, p3, ws2, rez);
        if (failed()) return;
        if (status == phstatus::kEntered) amount_line(iph, ics, share, ";!", p3, ws2, rez);
        if (failed()) return;
        // This boundary is the upper end of the left region, hence its upper start constitution
        // or, lacking one, its last grid point. The region on the right is handled below with its
        // lower constitution or point 1.
        if (iw[lap + phrec::kUpperStartConstitution] > 0) {
          load_start_constitution(iw[lap + phrec::kUpperStartConstitution], yf, iw);
        } else {
          grid_point_start(previous_region, lap, iw[previous_region + regrec::kPoints], s, yf, iw, p3,
                           ws2, rez);
        }
        if (failed()) return;
        dsscfp(iph, ics, yf.data(), p3, rez);
        if (failed()) return;
        if (debugging()) dwrtdi(iph, ics, yf.data(), e, p3, rez);
        if (failed()) return;
      }
      const i64 r = iw[link + linkrec::kRegion];
      // Emptied only after the left-hand phases have been used, and refilled below if a region
      // follows.
      remembered.clear();
      if (r > 0) {
        // The region's own equilibrium.
        select(e + 100, p3);
        if (failed()) return;
        run_rova3_line(concat({rova3_command::kChangeStatus, " PHASE *=SUSPEND,,,,;!"}), p3, ws2,
                       rez);
        if (failed()) return;
        run_rova3_line(concat({rova3_command::kChangeStatus, " COMP *=SUSPEND,,,,; !"}), p3, ws2,
                       rez);
        if (failed()) return;
        for (const i64 p0 : chain<DiffusionRecord>(iw, iw[r + regrec::kFirstPhase])) {
          const i64 t0 = iw[p0 + phrec::kType];
          if (t0 != phrec::kMatrix && t0 != phrec::kSecondMatrix) continue;
          // Starts at p0 and runs to the end of the chain, so records after the matrix phase are
          // entered too, whatever their type.
          for (const i64 lap : chain<DiffusionRecord>(iw, p0)) {
            dsecfp(iw[lap + phrec::kPhase], iw, p3, rez, ws2);
            if (failed()) return;
            dsetst(iw[lap + phrec::kPhase], iw[lap + phrec::kSet], phstatus::kEntered, p3, ws2, rez);
            if (failed()) return;
          }
          set_tp(tp, p3, rez);
          if (failed()) return;
          for (const i64 lap : chain<DiffusionRecord>(iw, p0)) {
            const i64 iph = iw[lap + phrec::kPhase];
            const i64 ics = iw[lap + phrec::kSet];
            if (!structure(iph, ics, s, rez) || failed()) return;
            if (iw[lap + phrec::kLowerStartConstitution] > 0) {
              load_start_constitution(iw[lap + phrec::kLowerStartConstitution], yf, iw);
            } else {
              grid_point_start(r, lap, 1, s, yf, iw, p3, ws2, rez);
            }
            if (failed()) return;
            drssf(s.nsub, s.counts.data(), yf.data());
            if (debugging()) dwrtdi(iph, ics, yf.data(), e + 100, p3, rez);
            if (failed()) return;
            // The start amount is the volume fraction at the first grid point, clipped: a phase
            // filling the region, with fraction 1, starts at 0.99972, and one with fraction 0 at
            // 0.00025.
            const double f = std::clamp(dgvfop(iph, ics, 1, iw[r + regrec::kFirstPhase], iw), kLowest, kHighest);
            if (failed()) return;
            amount_line(iph, ics, f, "; !", p3, ws2, rez);
            if (failed()) return;
          }
        }
        // The region's equilibrium was current until here. Without selecting the boundary again,
        // the statuses and amounts below would go into number e + 100.
        select(e, p3);
        if (failed()) return;
        // The region's matrix phases at this boundary.
        for (const i64 lap : chain<DiffusionRecord>(iw, iw[r + regrec::kFirstPhase])) {
          const i64 iph = iw[lap + phrec::kPhase];
          const i64 ics = iw[lap + phrec::kSet];
          const i64 type = iw[lap + phrec::kType];
          if (!structure(iph, ics, s, rez) || failed()) return;
          dsecfp(iph, iw, p3, rez, ws2);
          if (failed()) return;
          if (type != phrec::kMatrix && type != phrec::kSecondMatrix) continue;
          if (static_cast<i64>(remembered.size()) >= kRememberedPhases) {
            st1err(1234, "DSTRTV", " TOO MANY MATRIX PHASES IN A REGION");
            return;
          }
          // Kept for the next link, where these phases are the ones on the left.
          remembered.push_back(lap);
          if (status == phstatus::kEntered) dsetst(iph, ics, phstatus::kEntered, p3, ws2, rez);
          if (status == phstatus::kFix && type == phrec::kMatrix) dsetst(iph, ics, phstatus::kFix, p3, ws2, rez);
          if (failed()) return;
          if (status == phstatus::kEntered) amount_line(iph, ics, kHighest, ";!", p3, ws2, rez);
          if (failed()) return;
          if (iw[lap + phrec::kLowerStartConstitution] > 0) {
            load_start_constitution(iw[lap + phrec::kLowerStartConstitution], yf, iw);
          } else {
            grid_point_start(r, lap, 1, s, yf, iw, p3, ws2, rez);
          }
          if (failed()) return;
          drssf(s.nsub, s.counts.data(), yf.data());
          if (debugging()) dwrtdi(iph, ics, yf.data(), e, p3, rez);
          if (failed()) return;
        }
      }
      // Set after the left-hand phases were treated, as they still needed the old value. It may
      // become 0 on a link without a region, but then remembered is empty and it is not used to
      // look up grid points.
      previous_region = r;
      // The phases whose driving force is watched at this boundary.
      for (const i64 d : chain<DiffusionRecord>(iw, iw[cell + cellrec::kDrivingForces])) {
        // Takes only the records for this boundary ordinal that are marked -1. The boundary's own
        // equilibrium is selected at this point on both paths, with or without a region.
        if (iw[d + dfrec::kBoundary] != k || iw[d + dfrec::kToEvaluate] != -1) continue;
        // At most ten phases are read from one record, even if its count is larger.
        const i64 n = std::min<i64>(iw[d + dfrec::kPhaseCount], 10);
        for (i64 j = 0; j < n; ++j) {
          const i64 iph = iw[d + dfrec::kPhases + j];
          dsecfp(iph, iw, p3, rez, ws2);
          if (failed()) return;
          dsetst(iph, iw[d + dfrec::kSets + j], phstatus::kDormant, p3, ws2, rez);
          if (failed()) return;
        }
      }
    }
  }
}

}  // namespace vn
