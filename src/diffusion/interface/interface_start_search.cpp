/*
 * Carries one interface search from set-up to report, each step working on a shared
 * InterfaceSearch and much of it through ROVA-3 command lines. locate_interface comes first, since
 * later steps read the region, phase and kind fields it sets; count_stored then gathers the
 * entries that stored_conditions and report walk. basic_setup must precede interface_energy, which
 * reads the temperature, pressure and time it loads, and stored_conditions, whose conditions its
 * removal line would wipe out. Errors share one pending flag: a step clears it with reserr where a
 * failure may be passed over, and leaves it set where the caller must stop.
 */
#include "diffusion/interface/interface_start_search.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "diffusion/interface/interface_services.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/interface/reference_states.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

constexpr i64 kReportText = 512;

// Takes the first matrix record in the region's phase chain; 0 tells locate_interface that the
// region has none.
i64 matrix_of(i64 lrg, Ws iw) {
  for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
    if (iw[lap + phrec::kType] == phrec::kMatrix) return lap;
  }
  return 0;
}

// A number as wrinum writes it with 12 significant digits.
std::string number_text(double value, i64 plus) {
  // pos counts from 1 and ends one past the last character written, hence the length pos - 1
  // below.
  std::string text(40, ' ');
  i64 pos = 1;
  wrinum(text, pos, 12, plus, value);
  return text.substr(0, static_cast<std::size_t>(pos - 1));
}

std::string species_name(i64 isp, Ws rez) {
  std::string name(24, ' ');
  gsspb(name, isp, rez);
  return std::string(trim_blanks(name));
}

std::string phase_name(i64 iph, Ws rez) {
  std::string name(24, ' ');
  gsphb(name, iph, rez);
  return std::string(trim_blanks(name));
}

}  // namespace

// Any kind other than 1 or 2 counts as potentials; stored_conditions maps the kinds the same way,
// in lower case.
std::string_view unknown_prefix(i64 kind) {
  return kind == 1 ? "ACR(" : kind == 2 ? "LNACR(" : "MUR(";
}

std::string element_text(i64 iel, Ws rez) {
  std::string name;
  dcmb2(name, iel, rez);
  name = std::string(trim_blanks(name));
  if (name.size() > 2) name.resize(2);
  return name;
}

bool search_line(const InterfaceSearch& s, std::string_view text) {
  return run_rova3_line(text, s.p3, s.ws2, s.rez);
}

// The right region belongs to the link itself, the left one to the link whose boundary number is
// one lower: for h = 3 the cell's chain is searched for boundary 2. The phase and set fields are
// filled only after every check has passed.
bool locate_interface(InterfaceSearch& s) {
  const Ws iw = s.iw;
  const i64 m = iw[dws::kMainRecord];
  s.kind = iw[m + mainrec::kUnknownKind];
  const i64 header = lgwvok(s.rez);
  s.vx = header > 0 ? s.rez[header + ddr::kVacancyElement] : kMissingInt;
  s.cell_number = iw[s.cell + cellrec::kNumber];
  s.h = iw[s.link + linkrec::kBoundary];
  s.rr = iw[s.link + linkrec::kRegion];
  s.rl = 0;
  i64 last = 0;
  bool found = false;
  for (const i64 l : chain<DiffusionRecord>(iw, iw[s.cell + cellrec::kFirstLink])) {
    last = l;
    if (iw[l + linkrec::kBoundary] == s.h - 1) {
      s.rl = iw[l + linkrec::kRegion];
      found = true;
      break;
    }
  }
  // Without a link numbered h - 1, the last link of the chain supplies the left region; an empty
  // chain leaves rl at 0 and so ends in the error below.
  if (!found && last > 0) s.rl = iw[last + linkrec::kRegion];
  if (s.rl <= 0 || s.rr <= 0) {
    st2err(1234, s.tag, "NO REGIONS");
    return false;
  }
  std::array<double, 80> u{};
  if (dcipea(s.rl, s.rr, 0, u.data(), iw, s.p3, s.rez)) return false;
  // Clears whatever the test above left pending, so that a later error_pending does not take it
  // for its own.
  reserr();
  s.lapl = matrix_of(s.rl, iw);
  s.lapr = matrix_of(s.rr, iw);
  if (s.lapl <= 0 || s.lapr <= 0) {
    st2err(1234, s.tag, "NO PHASES");
    return false;
  }
  s.pl = iw[s.lapl + phrec::kPhase];
  s.cl = iw[s.lapl + phrec::kSet];
  s.pr = iw[s.lapr + phrec::kPhase];
  s.cr = iw[s.lapr + phrec::kSet];
  return true;
}

bool count_stored(InterfaceSearch& s) {
  const Ws iw = s.iw;
  s.stored.clear();
  const i64 lsv = iw[s.lts + tsrec::kStartValues];
  // Without a start-value record the chain starts at 0 and is empty, so every value still has to
  // be found.
  for (const i64 e : chain<DiffusionRecord>(iw, lsv > 0 ? iw[lsv + startrec::kPotentials] : 0)) {
    const PotentialStartView entry(iw, e);
    // Boundary and cell alone are not enough: an entry made for another pair of matrix phases must
    // not count. Entries still holding the missing value are passed over too, as they remain to be
    // determined.
    if (entry[potstart::kBoundary] == s.h && entry[potstart::kCell] == s.cell_number &&
        entry[potstart::kLeftPhase] == s.pl && entry[potstart::kRightPhase] == s.pr &&
        entry[potstart::kValue] != kMissingReal) {
      s.stored.push_back(e);
    }
  }
  const i64 ndet = static_cast<i64>(s.stored.size());
  // Three of the nc components never count as unknowns here: with nc = 6 and two stored entries
  // nfree is 1, and with three stored the search ends.
  s.nfree = (s.nc - 3) - ndet;
  if (ndet >= s.nc - 3) return false;
  // Under paraequilibrium fewer values suffice: if idpneq gives 3, two stored entries already end
  // the search.
  if (iw[dws::kParaequilibrium] != 0 && ndet >= idpneq(s.lts, iw, Ws(), s.rez, Ws()) - 1)
    return false;
  return true;
}

void echo_selected(i64 number) {
  if (vokdbg.level <= 0) return;
  logtofileandfirelogevent(output_unit(),
                           std::string(" SELECTED EQUILIBRIUM :") + " " + std::to_string(number));
}

// An error from the first selection is taken to mean that the equilibrium does not exist yet. The
// reference states are therefore entered only on creation, and a later call for the same interface
// returns at once. For cell 2 and boundary 3 the number is 200003.
void select_scratch(InterfaceSearch& s) {
  qseleq(s.e2(), s.p3);
  if (!error_pending()) return;
  reserr();
  search_line(s, concat({"CREATE_NEW_EQUILIBRIUM ", std::to_string(s.e2()), " 1; !"}));
  reserr();
  for (const i64 r : chain<LinkedThrough<refrec::kNext>>(s.iw, s.iw[dws::kReferenceStates])) {
    const i64 isp = s.iw[r + refrec::kSpecies];
    const i64 iph = s.iw[r + refrec::kPhase];
    const std::string species = isp > 0 ? species_name(isp, s.rez) : std::string("*");
    const std::string phase = iph > 0 ? phase_name(iph, s.rez) : std::string("SER");
    // A species or phase whose name cannot be found costs only its own reference state; the loop
    // goes on with the next one.
    if (error_pending()) {
      reserr();
      continue;
    }
    const double t = loadr1(s.iw[r + refrec::kTemperature]);
    const double p = loadr1(s.iw[r + refrec::kPressure]);
    const std::string tt = t == kMissingReal ? "*" : number_text(t, 0);
    const std::string pp = p == kMissingReal ? "*" : number_text(p, 0);
    search_line(s, concat({"SET-REFERENCE-STATE ", species, " ", phase, " ", tt, " ", pp, " ; !"}));
    reserr();
  }
  // Selects again after the set-up lines; an error from this call stays pending for the caller.
  qseleq(s.e2(), s.p3);
}

bool basic_setup(InterfaceSearch& s) {
  gettp(s.tp, s.rez);
  // tp holds temperature, pressure and time in this order; gettp supplies the first two and the
  // time step the third.
  s.tp[2] = loadr1(s.iw[s.lts + tsrec::kTime]);
  if (error_pending()) return false;
  dsetst(s.pr, s.cr, phstatus::kFix, s.p3, s.ws2, s.rez);
  // Failures of the two status changes and of the removal line are dropped; only reading the state
  // and setting P and T can make the set-up fail.
  reserr();
  dsetst(s.pl, s.cl, phstatus::kFix, s.p3, s.ws2, s.rez);
  reserr();
  search_line(s, "set-condition *=none;!");
  reserr();
  dscond("P ", s.tp[1], s.p3, s.rez);
  if (error_pending()) return false;
  dscond("T ", s.tp[0], s.p3, s.rez);
  return !error_pending();
}

bool interface_energy(InterfaceSearch& s, bool first) {
  const Ws iw = s.iw;
  i64 f = 0;
  dcgpst(f, s.cell, s.h, s.rl, s.rr, iw);
  if (f == 0) return true;
  // The function's variables are position, 0, time and temperature, an order different from that
  // of tp.
  const std::array<double, 4> vars = {loadr1(iw[s.link + linkrec::kPosition]), 0.0, s.tp[2],
                                      s.tp[0]};
  const double sigma = evalf(f, vars, iw);
  // Static, so the buffers are shared by all calls and the function must not be entered by two
  // threads at once.
  static std::array<i64, kMaxSublattices> counts;
  static std::array<i64, kMaxPhaseConstituents> species;
  static std::array<double, kMaxPhaseConstituents> fractions;
  static std::array<double, kMaxSublattices> sites;
  double sums[3] = {};
  i64 set = s.cl, nsub = 0;
  gsphs(s.pl, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(), sums,
        s.rez);
  double sum = 0.0;
  i64 k = 0;
  // Adds up the sites of the sublattices that hold no constituent flagged by dczvsp. With 1 and 3
  // sites and a flagged constituent in the second, sum is 1. k runs on through the flat species
  // list across sublattices, so it must advance for every constituent, even once the flag is set.
  for (i64 sub = 0; sub < nsub; ++sub) {
    bool zero_volume = false;
    for (i64 j = 0; j < counts[static_cast<std::size_t>(sub)]; ++j, ++k) {
      zero_volume = zero_volume || dczvsp(species[static_cast<std::size_t>(k)], s.pl, s.rez);
    }
    if (!zero_volume) sum += sites[static_cast<std::size_t>(sub)];
  }
  double vm = 0.0;
  dgtvol(s.pl, vm, std::array<double, 3>{s.tp[0], s.tp[1], s.tp[2]}, s.rez);
  std::string text(120, ' ');
  i64 pos = 1;
  qphasw(s.pl, s.cl, text, pos, s.p3, s.rez);
  const std::string phase(trim_blanks(text));
  // error_pending is tested first, so a failure in any of the calls above also ends in error 1990,
  // and no line is sent with a doubtful number.
  const bool ok =
      !error_pending() &&
      search_line(s, concat({"ADVAN_OPTIONS PHASE_ADDITION ", phase, " ",
                             number_text(sum * vm * sigma, 1), first ? ",,,,,;!" : ",,,,,; !"}));
  if (ok) return true;
  reserr();
  st2err(1990, "DCALEQ", " ERROR SETTING SURFACE TENSION");
  return false;
}

// Each stored value becomes a condition, and its element is taken out of icarr so that it is not
// searched for again. The list is packed in place and keeps its order: 5, 7, 9 with 7 stored
// becomes 5, 9 and m drops from 3 to 2.
void stored_conditions(InterfaceSearch& s, i64* icarr, i64& m) {
  static constexpr std::array<const char*, 3> lower = {"mur(", "acr(", "lnacr("};
  for (const i64 e : s.stored) {
    const PotentialStartView entry(s.iw, e);
    const i64 iel = entry[potstart::kElement];
    dscond(concat({lower[static_cast<std::size_t>(s.kind == 1   ? 1
                                                  : s.kind == 2 ? 2
                                                                : 0)],
                   element_text(iel, s.rez), ")"}),
           entry[potstart::kValue], s.p3, s.rez);
    reserr();
    i64 kept = 0;
    for (i64 i = 0; i < m; ++i) {
      if (icarr[i] != iel) icarr[kept++] = icarr[i];
    }
    m = kept;
  }
}

void announce(const InterfaceSearch& s) {
  char text[80];
  std::snprintf(text, sizeof text, " GENERATING STARTING VALUES FOR CELL #%3lld INTERFACE #%3lld",
                static_cast<long long>(s.cell_number), static_cast<long long>(s.h));
  output_line(text);
  output_line(" DETERMINING INITIAL EQUILIBRIUM VALUES");
}

// Stored values come first, then the n new ones, all in one text that bwrice breaks into lines;
// each item begins with the '@' that is also handed to bwrice.
void report(const InterfaceSearch& s, const i64* icarr, const double* rmuval, i64 n) {
  const char* heading = s.kind == 1   ? "DETERMINED ACTIVITIES "
                        : s.kind == 2 ? "DETERMINED LN(ACTIVITIES) "
                                      : "DETERMINED POTENTIALS ";
  std::string text(static_cast<std::size_t>(kReportText), ' ');
  i64 pos = 1;
  write_at_most(text, pos, heading);
  const auto piece = [&](i64 iel, double value) {
    const std::string name = element_text(iel, s.rez);
    write_at_most(text, pos, concat({" @", unknown_prefix(s.kind), name, ")"}));
    // Aligned as if every name had two characters.
    pos = pos - 1 - static_cast<i64>(name.size()) + 4;
    // A number needs up to 12 places; one that might run past the buffer is left out, though its
    // name is already written.
    if (pos + 12 > kReportText) return;
    wrinum(text, pos, 12, 0, value);
    reserr();
  };
  for (const i64 e : s.stored) {
    const PotentialStartView entry(s.iw, e);
    piece(entry[potstart::kElement], entry[potstart::kValue]);
  }
  for (i64 i = 0; i < n; ++i) piece(icarr[i], rmuval[i]);
  text.resize(static_cast<std::size_t>(std::min<i64>(pos - 1, kReportText)));
  bwrice(output_unit(), 0, static_cast<i64>(std::string_view(heading).size()) + 2, 79, '@', text);
  reserr();
  output_line("");
}

// The region flags are cleared only for regions already found, since a cancellation may come while
// rl and rr are still 0.
bool cancelled(InterfaceSearch& s, std::string_view routine) {
  if (kabort(routine) != 1 && !is_cancellation_in_progress()) return false;
  s.iw[s.iw[dws::kMainRecord] + mainrec::kSearchCancelled] = 1;
  if (s.rr > 0) s.iw[s.rr + regrec::kMadeBySimulation] = 0;
  if (s.rl > 0) s.iw[s.rl + regrec::kMadeBySimulation] = 0;
  return true;
}

}  // namespace vn
