/*
 * Repeats a failed equilibrium at one grid point with other numerical limits, phase statuses or
 * start values. dfixeq drives this: each attempt runs one step, then computes the equilibrium and
 * judges the result. Start values go from the diffusion workspace into the shared buffer and from
 * there through dsscfp to REZ and ROVA-3. dssvif takes the same path for a whole time step without
 * changing statuses. Failures are passed on in the global error state, so the loops test it
 * between calls and stop at the first error.
 */
#include "diffusion/data/grid_point_equilibria.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr i64 kLineLength = 256;
constexpr i64 kNameField = 24;

// Room for the start constitution of any phase.
std::vector<double>& start_values() {
  // One static buffer serves status_step and dssvif, so its values last only until the next load
  // and neither routine may run inside the other.
  static std::vector<double> y(static_cast<std::size_t>(kMaxPhaseConstituents), 0.0);
  return y;
}

bool debugging() { return vokdbg.level != 0; }

// Sends one command line; an error is reported and stays set. True when
// the error state is clear afterwards.
bool send(std::string_view text, Ws p3, Ws rez, Ws ws2) {
  // The command entry is told kLineLength, so the string is brought to exactly that many
  // characters.
  std::string line = fixed_width(text, static_cast<std::size_t>(kLineLength));
  i64 pos = 0;
  qequic(line, pos, p3, ws2, rez, kLineLength);
  i64 code = 0;
  return !sg1err(code);
}

// The phase name as ROVA-3 writes it for the set.
std::string phase_text(i64 iph, i64 ics, Ws p3, Ws rez) {
  std::string field(kNameField, ' ');
  i64 pos = 1;
  qphasw(iph, ics, field, pos, p3, rez);
  return std::string(trim_blanks(field));
}

enum class Source { grid_point, lower_start, upper_start };

// The status-and-start-value step for every phase record from laphead.
void status_step(std::string_view amount, Source source, i64 lrg, i64 laphead, i64 ipt, Ws iw,
                 Ws p3, Ws rez, Ws ws2) {
  std::vector<double>& yf = start_values();
  for (const i64 lap : chain<DiffusionRecord>(iw, laphead)) {
    const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
    const i64 ics = PhaseView(iw, lap)[phrec::kSet];
    const std::string name = phase_text(iph, ics, p3, rez);
    if (error_pending()) return;
    // For a phase written as LIQUID and the amount 0.001 the command ends in PHASE LIQUID=ENT
    // 0.001;!
    if (!send(concat({rova3_command::kChangeStatus, " PHASE ", name, "=ENT ", amount, ";!"}), p3,
              rez, ws2))
      return;
    const i64 stored =
        source == Source::lower_start   ? PhaseView(iw, lap)[phrec::kLowerStartConstitution]
        : source == Source::upper_start ? PhaseView(iw, lap)[phrec::kUpperStartConstitution]
                                        : 0;
    // A 0 stands both for the grid-point source and for a phase without a stored constitution, so
    // this one test also makes the fallback.
    if (stored != 0) {
      load_start_constitution(stored, yf, iw);
    } else {
      dlyfw(lrg, lap, ipt, yf.data(), iw);
    }
    if (error_pending()) return;
    dsscfp(iph, ics, yf.data(), p3, rez);
    if (error_pending()) return;
    if (debugging()) dwrasv(iph, ics, yf.data(), ipt, p3, rez);
    if (error_pending()) return;
  }
}

void ladder_message(std::string_view message, i64 ipt, std::string_view tag) {
  const i64 out = output_unit();
  unit_write_line(out, "");
  write_list(out, {message, ipt, tag});
  unit_write_line(out, "");
}

}  // namespace

void load_start_constitution(i64 array, std::vector<double>& y, Ws iw) {
  const i64 n = std::min(iw[array + kArrayCount], static_cast<i64>(y.size()));
  for (i64 c = 1; c <= n; ++c)
    y[static_cast<std::size_t>(c - 1)] = loadr(array + kArrayCount + c, iw);
}

void dlyfw(i64 lrg, i64 lap, i64 ipt, double* yf, Ws iw) {
  if (lrg == 0) {
    st1err(1234, "DLYFW ", "LRG = 0 ");
    return;
  }
  if (lap == 0) {
    st1err(1234, "DLYFW ", "LAP = 0 ");
    return;
  }
  if (ipt <= 0) {
    st1err(1234, "DLYFW ", "IPT = 0 ");
    return;
  }
  const i64 npt = RegionView(iw, lrg)[regrec::kPoints];
  const i64 a = PhaseView(iw, lap)[phrec::kSiteFractions];
  if (a == 0) return;
  const i64 nc = iw[a + kArrayCount];
  std::fill(yf, yf + nc, 0.0);
  // Values lie constituent by constituent, npt for each: with npt = 10, c = 3 and ipt = 4 the
  // value is 24 words past the count word. An ipt above npt would land on another constituent's
  // values, and yf must have room for nc.
  for (i64 c = 1; c <= nc; ++c) yf[c - 1] = loadr(a + kArrayCount + (c - 1) * npt + ipt, iw);
}

void dsscfp(i64 iph, i64 ics, double* yf, Ws p3, Ws rez) {
  // gspyf gets a copy of the set number, so qffind below searches with the caller's ics whatever
  // gspyf does to its argument.
  i64 set = ics;
  gspyf(iph, set, yf, rez);
  if (error_pending()) return;
  i64 loc = 0;
  qffind(loc, iph, ics, p3);
  if (error_pending() || loc <= 0) {
    // No phase record in ROVA-3: only REZ holds the start values.
    reserr();
    return;
  }
  qtrany(loc, p3, rez);
  i64 code = 0;
  if (sg1err(code)) {
    reserr();
    st2err(1243, "DSSCFP", " ERROR SETTING START CONSTITUTION");
  }
}

void dssvif(i64 ipt, Ws iw, Ws p3, Ws rez) {
  const i64 m = iw[dws::kMainRecord];
  if (m <= 0) return;
  const i64 lts = MainView(iw, m)[mainrec::kPreviousTimeStep];
  // Without a main record or a previous time step there is nothing to load, and the routine
  // returns without an error.
  if (lts <= 0) return;
  std::vector<double>& yf = start_values();
  for (const i64 cell : chain<DiffusionRecord>(iw, TimeStepView(iw, lts)[tsrec::kFirstCell])) {
    for (const i64 link : chain<DiffusionRecord>(iw, CellView(iw, cell)[cellrec::kFirstLink])) {
      const i64 lrg = LinkView(iw, link)[linkrec::kRegion];
      if (lrg <= 0) continue;
      // The same ipt is used in each region, so it has to be a grid point of all of them; dlyfw
      // checks only that it is above 0.
      for (const i64 lap : chain<DiffusionRecord>(iw, RegionView(iw, lrg)[regrec::kFirstPhase])) {
        const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
        const i64 ics = PhaseView(iw, lap)[phrec::kSet];
        dlyfw(lrg, lap, ipt, yf.data(), iw);
        if (error_pending()) return;
        dsscfp(iph, ics, yf.data(), p3, rez);
        if (error_pending()) return;
        if (debugging()) dwrasv(iph, ics, yf.data(), ipt, p3, rez);
        if (error_pending()) return;
      }
    }
  }
}

void dssfff(Ws p3, Ws rez, Ws ws2) { send("SET-NUM 600,1E-05,1E-30,N;!", p3, rez, ws2); }

// Differs from dssfff only in the last answer, Y in place of N.
void dssff2(Ws p3, Ws rez, Ws ws2) { send("SET-NUM 600,1E-05,1E-30,Y;!", p3, rez, ws2); }

void dssiff(Ws p3, Ws rez, Ws ws2) {
  // The limits are sent only when the first command leaves no error; otherwise that error stays
  // set.
  if (send("S_A_S F", p3, rez, ws2)) send("SET-NUM 600,1E-05,1E-30,N;!", p3, rez, ws2);
}

void dssieg(i64 lrg, i64 laphead, i64 ipt, Ws iw, Ws p3, Ws rez, Ws ws2) {
  status_step("0", Source::grid_point, lrg, laphead, ipt, iw, p3, rez, ws2);
}

void dssiel(i64 lrg, i64 laphead, i64 ipt, Ws iw, Ws p3, Ws rez, Ws ws2) {
  status_step("0", Source::lower_start, lrg, laphead, ipt, iw, p3, rez, ws2);
}

void dssieu(i64 lrg, i64 laphead, i64 ipt, Ws iw, Ws p3, Ws rez, Ws ws2) {
  status_step("0", Source::upper_start, lrg, laphead, ipt, iw, p3, rez, ws2);
}

void dssieh(i64 lrg, i64 laphead, i64 ipt, Ws iw, Ws p3, Ws rez, Ws ws2) {
  // The only step that enters the phases with an amount other than 0.
  status_step("0.001", Source::grid_point, lrg, laphead, ipt, iw, p3, rez, ws2);
}

void dfixeq(i64 lrg, i64 laphead, i64 ipt, std::string_view tag, Ws iw, Ws p3, Ws rez, Ws ws2) {
  const std::string tag6 = fixed_width(tag, 6);
  // Indexed by attempt - 1, so the table, the loop bound and the switch must be changed together.
  static const char* const messages[7] = {
      " COULD NOT CALC. THE EQ. BUT WE TRY AGAIN #",
      " COULD NOT CALC. THE EQ. BUT WE TRY AGAIN # ",
      " COULD NOT CALC. THE EQ. BUT WE TRY AGAIN # ",
      " EQ. CALC. FAILED AGAIN BUT WE TRY AGAIN # ",
      " EQ. CALC. FAILED AGAIN BUT WE TRY AGAIN # ",
      " EQ. CALC. FAILED AGAIN BUT WE TRY AGAIN # ",
      " EQ. CALC. FAILED AGAIN BUT WE TRY ONE LAST TIME # ",
  };
  for (int attempt = 1; attempt <= 7; ++attempt) {
    // Clears the failure that led to this attempt; left set, it would be taken for an error of the
    // commands sent below.
    reserr();
    ladder_message(messages[attempt - 1], ipt, tag6);
    // Nothing is undone between attempts, so their effects add up: attempts 4 to 7 change statuses
    // and start values while the limits last sent still apply.
    switch (attempt) {
      case 1:
        dssfff(p3, rez, ws2);
        break;
      case 2:
        dssff2(p3, rez, ws2);
        break;
      case 3:
        dssiff(p3, rez, ws2);
        break;
      case 4:
        dssieg(lrg, laphead, ipt, iw, p3, rez, ws2);
        break;
      case 5:
        dssiel(lrg, laphead, ipt, iw, p3, rez, ws2);
        break;
      case 6:
        dssieu(lrg, laphead, ipt, iw, p3, rez, ws2);
        break;
      default:
        dssieh(lrg, laphead, ipt, iw, p3, rez, ws2);
        break;
    }
    // Reset just before the calculation, because a code left by an earlier attempt would make a
    // good result count as failed.
    vokdbg.failure_code = 0;
    send(concat({rova3_command::kComputeEquilibrium, ";!"}), p3, rez, ws2);
    i64 code = 0;
    if (!sg1err(code) && vokdbg.failure_code == 0) {
      // Success replaces the limits of the first three attempts, 1E-6 in place of 1E-05. Phase
      // statuses and start values from the later attempts are left as they are.
      send("SET-NUM 600,1E-6,1E-30,N;!", p3, rez, ws2);
      return;
    }
  }
  write_list(output_unit(), {" EQ. CALC. FAILED IN GRIDPOINT #", ipt, tag6});
  // Set before the guard below is made, so that 1990 is the error the guard holds on to.
  st1err(1990, "DFIXEQ", " ERROR COMPUTING EQUILIBIUM");
  // The failing step goes to the store file; the failure stays the
  // caller's error whatever the save does.
  KeepPendingError failure;
  dsavws(iw, p3, ws2, rez);
  // Takes up an error of the save while the guard is still alive; the failure is the caller's
  // error again once the guard goes out of scope.
  i64 code = 0;
  sg1err(code);
}

void dwrasv(i64 iph, i64 ics, const double* yf, i64 ipt, Ws p3, Ws rez) {
  const i64 out = output_unit();
  unit_write_line(out, concat({" ", " setting starting values in gridpoint #", fmt_i(ipt, 5)}));
  i64 nsl = 0;
  std::vector<i64> counts(static_cast<std::size_t>(kMaxSublattices) + 1, 0);
  std::vector<i64> species(static_cast<std::size_t>(kMaxPhaseConstituents), 0);
  std::vector<double> fractions(static_cast<std::size_t>(kMaxPhaseConstituents), 0.0);
  std::vector<double> sites(static_cast<std::size_t>(kMaxSublattices) + 1, 0.0);
  double sums[3] = {};
  i64 set = ics;
  // Called for the constituent counts and species numbers only; the fractions it returns are not
  // printed, since the listing shows the caller's yf.
  gsphs(iph, set, nsl, counts.data(), species.data(), fractions.data(), sites.data(), sums, rez);
  if (error_pending()) return;
  i64 k = 0;
  for (i64 s = 1; s <= nsl; ++s) {
    // The index k runs on across the sublattices: with counts 2 and 3 the first constituent of the
    // second sublattice is yf[2]. The order of yf must therefore match that of species.
    for (i64 j = 0; j < counts[static_cast<std::size_t>(s - 1)]; ++j, ++k) {
      std::string text(kLineLength, ' ');
      i64 pos = 1;
      dywrt(iph, ics, s, species[static_cast<std::size_t>(k)], text, pos, p3, rez);
      if (error_pending()) return;
      unit_write_line(out, concat({" ", trim_blanks(text), "=", fmt_g(yf[k], 18, 9)}));
    }
  }
}

void dywrt(i64 iph, i64 ics, i64 isub, i64 isp, std::string& text, i64& pos, Ws p3, Ws rez) {
  // pos is handed through all five writes, so their order is the order of the text.
  write_at_most(text, pos, "Y(");
  qphasw(iph, ics, text, pos, p3, rez);
  write_at_most(text, pos, ",");
  dsitew(isub, isp, text, pos, p3, rez);
  write_at_most(text, pos, ")");
}

void dsitew(i64 isub, i64 isp, std::string& text, i64& pos, Ws /*p3*/, Ws rez) {
  qsitew(isub, isp, text, pos, rez);
  // Only the first sublattice needs its number added here, so species FE on it ends as FE#1.
  if (isub == 1) write_at_most(text, pos, "#1");
}

}  // namespace vn
