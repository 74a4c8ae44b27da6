/*
 * Enters the selection marked in the database tables into the REZ data model, in the order
 * elements, species, phases. tdb_get_data runs that pass once, or a second time after
 * automatic_append has opened a second database and carried the element and phase names of the
 * first selection over to its tables. The tables are shared state that the steps read or mark, so
 * the order of the calls matters. tdbgsp starts a retrieval of its own by building a command line
 * for tdbcmd.
 */
#include "database/get_data.hpp"

#include <algorithm>

#include "database/outside_services.hpp"
#include "database/constituent_selection.hpp"
#include "database/database_monitor.hpp"
#include "database/database_opening.hpp"
#include "database/database_tables.hpp"
#include "database/diffusion_data.hpp"
#include "database/selection.hpp"
#include "database/sublattice_constituents.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/java_side_hooks.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::size_t kCommandLength = 200;

i64 out() { return output_unit(); }

void say(std::string_view text) {
  write_list(out(), {std::string(text)});
  unit_flush(out());
}

const i64* species_marks() { return tdbpk2.species_marks.data(); }

// The prompt's text after "TDB_" (12 characters).
std::string prompt_name() { return fixed_width(std::string_view(tdb001.prompt).substr(4), 12); }

// Both tests must hold, the user entry in use and the append shown in the prompt, before
// reading_pass hides phases while it reads.
bool appended_user_database(const TdbCommandCall& c) {
  return *c.database == tdb002.user_entry && tdb001.prompt.find("APP: ") != std::string::npos;
}

void reinitiate_rez(Ws rez) {
  // The flag is cleared ahead of gsini, and the temperature limits are stored after it so that
  // they stand over whatever it set; 298.15 and 6000 serve when the tables hold no limits record.
  rez507.initialised = kFalse;
  gsini(rez[2], rez);
  Ws t = tdbwrk.ws();
  const i64 limits = t[tdbh::kTemperatureLimits];
  double low = 298.15;
  double high = 6000.0;
  if (limits > 0) {
    low = loadr(limits + 1, t);
    high = loadr(limits + 2, t);
  }
  storr(rezh::kLowTDefault, rez, low);
  storr(rezh::kHighTDefault, rez, high);
  say("REINITIATING REZ .....");
  tdbdin(rez);
}

// One reading of the selection into the data model. False when GET_DATA
// has to stop.
bool reading_pass(TdbCommandCall& c) {
  Ws rez = c.ws.rez;
  gsrdef(tdbwrk[tdbh::kSystemDefaultNumber], rez);
  tdbupl(0);
  say("ELEMENTS .....");
  // Clearing the error before each step lets it start without one left by the step before; only
  // code 1203 after the species stops the pass. Nothing is cleared after the phase step, since
  // tdb_get_data must see its error.
  reserr();
  tdbeel(rez);
  say("SPECIES ......");
  reserr();
  tdbesp(rez);
  if (fel1.code == 1203) {
    java_side_hooks.rez_consistency(rez);
    return false;
  }
  reserr();
  say("PHASES .......");
  const bool hide = appended_user_database(c);
  if (hide) tdbhph(1, rez);
  tdbrdp(tdbnm3.data(), tdbpk1.phase_records.data(), tdbiii.phases, species_marks(), tdbwrk.ws(),
         kTdbNameWidth);
  if (!error_pending()) tdbeph(tdbiii.phases, c.ws);
  if (hide) {
    // Showing the phases again must not clear an error of the phase step.
    KeepPendingError kept;
    tdbhph(0, rez);
  }
  return true;
}

// The automatic append of the listed database AUTAPP; false when it failed.
bool automatic_append(TdbCommandCall& c, std::string& name) {
  TdbMonitorMemory& m = tdbmon_memory();
  const std::string app(trim_blanks(m.autapp));
  // The prompt's closing colon is dropped: the prompt TDB_ABC: with AUTAPP XYZ gives the name "ABC
  // and XYZ".
  std::string_view first = trim_blanks(name);
  if (!first.empty() && first.back() == ':') first.remove_suffix(1);
  name = fixed_width(concat({first, " and ", app}), 24);
  unit_write_line(out(), "");
  unit_write_line(out(), concat({" Automatic append from ", m.autapp, " for same system"}));
  gzapp(1, c.ws.rez);
  std::string elements;
  std::string phases;
  // Taken while the tables still describe the first selection; sgtbeg below goes over to the
  // second database, whose tables are then marked by these names.
  tdbxep(elements, phases);
  std::string line = fixed_width(app, 256);
  i64 pos = 0;
  *c.database = -1;
  sgtbeg(line, pos, c.ws.rez, *c.database, true);
  if (error_pending()) return false;
  m.okstr = fixed_width(" DONE", 12);
  line = fixed_width(concat({" ", elements}), 256);
  write_list(out(), {" --", line});
  bool flag = false;
  pos = 0;
  tdbmrk(tdbnm1.data(), tdbpk1.element_records.data(), tdbpk2.element_marks.data(), tdbiii.elements,
         line, pos, "ELEMENTS:", m.okstr, flag, mark_action::kDefine, tdbwrk.ws(),
         kTdbElementWidth);
  reserr();
  line = fixed_width("  *", 256);
  pos = 1;
  tdbcsc(line, pos, flag);
  tdbupl(0);
  // Rejecting comes before restoring, so that the second database contributes the phases named in
  // the list from the first selection.
  tdbmrk(tdbnm3.data(), tdbpk1.phase_records.data(), tdbpk2.species_marks.data(), tdbiii.phases,
         line, pos, "PHASES:", " REJECTED", flag, mark_action::kRejectPhase, tdbwrk.ws(),
         kTdbNameWidth);
  reserr();
  *c.get_data_pending = true;
  line = fixed_width(concat({" ", phases}), 256);
  pos = 0;
  flag = false;
  tdbmrk(tdbnm3.data(), tdbpk1.phase_records.data(), tdbpk2.species_marks.data(), tdbiii.phases,
         line, pos, "PHASES:", m.okstr, flag, mark_action::kRestorePhase, tdbwrk.ws(),
         kTdbNameWidth);
  reserr();
  return true;
}

}  // namespace

void tdb_get_data(TdbCommandCall& c) {
  Ws rez = c.ws.rez;
  const i64 preferred = get_preferred_run_mode();
  const i64 zuvo = get_zuvo_run_mode();
  // Both run modes are forced to 1 for the retrieval and must be put back on each way out, the two
  // early returns included.
  set_preferred_run_mode_no_compatibility_check(1);
  set_zuvo_run_mode(1);
  bool appended = false;
  // A user database in use, or a one-line entry, keeps the data model as it stands.
  if (c.console && *c.database != tdb002.user_entry) reinitiate_rez(rez);
  rez[rezh::kStamp] += 1;
  deldpst();
  tdbeph(-17, c.ws);
  std::string name = fixed_width(prompt_name(), 24);
  // With AUTAPP NONE the loop ends after the first pass. Otherwise the first round reads and
  // appends, and the second reads the new selection and stops at the appended flag. An error of
  // the phase step ends the loop before an append.
  for (int round = 0; round < 2; ++round) {
    if (!reading_pass(c)) {
      set_preferred_run_mode_no_compatibility_check(preferred);
      set_zuvo_run_mode(zuvo);
      return;
    }
    if (trim_blanks(tdbmon_memory().autapp) == "NONE" || appended || error_pending()) break;
    appended = true;
    if (!automatic_append(c, name)) {
      java_side_hooks.rez_consistency(rez);
      set_preferred_run_mode_no_compatibility_check(preferred);
      set_zuvo_run_mode(zuvo);
      return;
    }
  }
  *c.get_data_pending = false;
  {
    KeepPendingError kept;
    gstdbn(name, rez);
  }
  rez[rezh::kChangeFlag] = 10;
  say("-OK-");
  set_preferred_run_mode_no_compatibility_check(preferred);
  set_zuvo_run_mode(zuvo);
  if (get_run_mode() != 11 && !all_elements_are_also_species()) {
    set_vez6_compatibility_state(kFalse);
    unit_write_line(out(), "");
    std::string text =
        " *** WARNING: One or more elements have been rejected only as species but not as "
        "elements. This is not allowed with VEZ6, temporarily reverting to DUZ5";
    logtofileandfirelogevent(out(), text);
    unit_write_line(out(), "");
  }
  KeepPendingError kept;
  java_side_hooks.rez_consistency(rez);
}

void tdbhph(i64 flag, Ws rez) {
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    if (tdbpk1.phase(k) >= 0) continue;
    // The part from a colon on is left out of the look-up: LIQUID:L is sought as LIQUID.
    std::string name = tdbnm3[k];
    const std::size_t colon = name.find(':');
    if (colon != std::string::npos) name = name.substr(0, colon);
    // Only the phase of exactly this name: a look-up that abbreviates would
    // hide an entered AB2 for a rejected AB.
    i64 index = 0;
    i64 rec = 0;
    if (!has_exact_name(fixed_width(to_upper(trim_blanks(name)), kTdbNameWidth), rezh::kPhaseTable,
                        index, rec, rez)) {
      continue;
    }
    if (!error_pending()) {
      if (flag == 1) glphsi(rec, rez);
      else glphri(rec, rez);
    }
    reserr();
  }
}

void tdbxep(std::string& elements, std::string& phases) {
  std::string e;
  for (i64 k = 1; k <= tdbiii.elements; ++k) {
    if (tdbpk2.element(k) > 0) e += fixed_width(tdbnm1[k], 2) + " ";
  }
  elements = fixed_width(e, 60);
  std::string p;
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    const i64 rec = tdbpk1.phase(k);
    if (rec <= 0 || !tdbphf(rec, species_marks(), tdbwrk.ws())) continue;
    const std::string name(trim_blanks(tdbnm3[k]));
    // A name that would bring the list to 256 characters is skipped, but a shorter one later may
    // still go in: with 250 used, five letters are passed over (256) and four fit (255).
    if (p.size() + name.size() + 1 >= 256) continue;
    p += name + " ";
  }
  phases = fixed_width(p, 256);
}

bool all_elements_are_also_species() {
  for (i64 e = 1; e <= tdbiii.elements; ++e) {
    if (tdbpk2.element(e) <= 0) continue;
    const std::string_view el = trim_blanks(tdbnm1[e]);
    for (i64 j = 1; j <= tdbiii.species; ++j) {
      // The first species of the element's name decides. An element without such a species does
      // not make the result false.
      if (trim_blanks(tdbnm2[j]) != el) continue;
      if (tdbpk2.species(j) <= 0) return false;
      break;
    }
  }
  return true;
}

void tdbgsp(const std::vector<std::string>& names, std::string db, i64 keep, Ws rez, Ws diffusion) {
  std::string line = keep == 1 ? " DEF-SPECIES " : " REJ-SYS; DEF-SPECIES ";
  for (const std::string& raw : names) {
    const std::string name(trim_blanks(raw));
    // The generated line itself uses ";" and "!" between and after its commands, so either one in
    // a name would break the command up.
    if (name.find(';') != std::string::npos || name.find('!') != std::string::npos ||
        name.starts_with('@')) {
      st2err(1000, "TDBGSP", concat({"ILLEGAL SPECIES NAME ", name}));
      return;
    }
    if (line.size() >= kCommandLength) break;
    line += name + " ";
  }
  if (line.size() >= kCommandLength) {
    unit_write_line(out(), " TDBGSP,TRYING TO RETRIVE TOO MANY SPECIES");
    st2err(1000, "TDBGSP", "TRYING TO RETRIVE TOO MANY SPECIES");
    return;
  }
  // With keep 1 and the names FE and C the line reads "DEF-SPECIES FE C ; GET; !;" before it is
  // padded.
  line += "; GET; !;";
  line = to_upper(fixed_width(line.substr(0, std::min(line.size(), kCommandLength)), kCommandLength));
  i64 pos = 1;
  std::vector<i64> rova3(100, 0);
  std::vector<i64> scratch(100, 0);
  tdbcmd(line, pos, db, rez, diffusion, Ws(rova3.data()), Ws(scratch.data()));
}

}  // namespace vn
