/*
 * Carries out the selection commands of the database monitor on the tables of the open database. A
 * command settles its kind of object from a question, a fixed word or the database header, then
 * passes the rest of the line to tdbmrk, or to tdbmpe for constituents. Kinds last used and the
 * report word are kept in the monitor's memory and offered or used later. get_data_pending tells
 * the caller that a selection was made and has still to be fetched. Rejecting the system instead
 * resets the tables, runs the default commands again and initialises the REZ workspace.
 */
#include "database/selection_commands.hpp"

#include <algorithm>
#include <array>

#include "database/outside_services.hpp"
#include "database/constituent_selection.hpp"
#include "database/database_directory.hpp"
#include "database/database_monitor.hpp"
#include "database/database_opening.hpp"
#include "database/database_tables.hpp"
#include "database/default_commands.hpp"
#include "database/diffusion_data.hpp"
#include "database/record_items.hpp"
#include "database/selection.hpp"
#include "database/zero_fraction_constituents.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::size_t kKindWidth = 14;
constexpr std::size_t kAnswerWidth = 24;
constexpr std::string_view kRejectQuestion = "ELEMENTS, SPECIES, PHASES, CONSTITUENT OR SYSTEM:";

// The values are the 1-based positions in kinds() and also serve as the count of kinds a command
// allows, so kSpecies admits two kinds and kConstituents four. Reordering them changes what the
// commands accept.
enum Kind : i64 { kElements = 1, kSpecies, kPhases, kConstituents, kSystem };

// CREJ; CSYS is its first four entries.
const std::array<std::string, 5>& kinds() {
  static const std::array<std::string, 5> table = {
      fixed_width("ELEMENTS", kKindWidth), fixed_width("SPECIES", kKindWidth),
      fixed_width("PHASES", kKindWidth), fixed_width("CONSTITUENTS", kKindWidth),
      fixed_width("SYSTEM", kKindWidth)};
  return table;
}

// The kind answered, among the first `allowed` kinds; 0 when none.
i64 match_kind(const std::string& answer, i64 allowed) {
  i64 last = 0;
  const i64 k = ncomp2(answer, kinds().data(), allowed, last);
  return (k >= 1 && k <= allowed) ? k : 0;
}

// A kind question: the answer upper case.
std::string ask_kind(std::string_view prompt, std::string& line, i64& pos, std::string_view def) {
  std::string answer(kAnswerWidth, ' ');
  gparcd(prompt, line, pos, 1, answer, trim_blanks(def), filhlp);
  return to_upper(answer);
}

void remember(i64 slot, i64 kind) {
  // The kind becomes the default answer of the next question that reads this slot: 1 for define
  // and restore, 2 for reject, 5 for amend. The width of 12 just holds "CONSTITUENTS".
  tdbmon_memory().deflt[static_cast<std::size_t>(slot - 1)] =
      fixed_width(trim_blanks(kinds()[static_cast<std::size_t>(kind - 1)]), 12);
}

std::string_view slot(i64 k) { return tdbmon_memory().deflt[static_cast<std::size_t>(k - 1)]; }

void set_report_word(std::string_view word) { tdbmon_memory().okstr = fixed_width(word, 12); }

// The marking routine over the elements, species or phases.
void mark(i64 kind, std::string& line, i64& pos, std::string_view status, bool& flag, i64 action) {
  Ws t = tdbwrk.ws();
  switch (kind) {
    case kElements:
      tdbmrk(tdbnm1.data(), tdbpk1.element_records.data(), tdbpk2.element_marks.data(),
             tdbiii.elements, line, pos, "ELEMENTS:", status, flag, action, t, kTdbElementWidth);
      break;
    case kSpecies:
      tdbmrk(tdbnm2.data(), tdbpk1.species_records.data(), tdbpk2.species_marks.data(),
             tdbiii.species, line, pos, "SPECIES:", status, flag, action, t, kTdbNameWidth);
      break;
    case kPhases:
      // Phases may only come with the two phase actions, which change the record pointers. Any
      // other action would write to the marks passed here, and those belong to species.
      tdbmrk(tdbnm3.data(), tdbpk1.phase_records.data(), tdbpk2.species_marks.data(), tdbiii.phases,
             line, pos, "PHASES:", status, flag, action, t, kTdbNameWidth);
      break;
    default:
      break;
  }
}

// DEFINE_SYSTEM, DEFINE_ELEMENTS, DEFINE_SPECIES and RESTORE after their
// kind is known.
void definition_step(const std::string& answer, std::string& line, i64& pos, std::string_view status,
                     i64 action, i64 allowed, bool& pending) {
  bool flag = false;
  // The scope prefix has to be consumed before the names are read; flag then sends tdbmrk to its
  // scope branch.
  tdbcsc(line, pos, flag);
  const i64 kind = match_kind(answer, allowed);
  if (kind == 0) {
    st1err(1000, "TDBMON", "NO SUCH DEFINITION");
    return;
  }
  remember(1, kind);
  set_report_word(status);
  // Restoring a phase means making its pointer positive again, so the action passed in is replaced
  // for this kind.
  if (kind == kPhases) {
    mark(kPhases, line, pos, status, flag, mark_action::kRestorePhase);
  } else if (kind == kConstituents) {
    tdbmpe(line, pos, 1, true);
  } else {
    mark(kind, line, pos, status, flag, action);
  }
  pending = true;
}

void reject(std::string& line, i64& pos, bool& pending, Ws rez) {
  const std::string answer = ask_kind(kRejectQuestion, line, pos, slot(2));
  if (error_pending()) return;
  bool flag = false;
  tdbcsc(line, pos, flag);
  const i64 kind = match_kind(answer, kSystem);
  if (kind == 0) {
    st1err(1000, "TDBMON", "NO SUCH REJECTION");
    return;
  }
  remember(2, kind);
  if (kind == kSystem) {
    tdb_reject_system(rez);
    // After the reset no selection is left to fetch, hence pending is cleared rather than set.
    pending = false;
    return;
  }
  // The derived species marks must be current here: a rejection acts only on marks 1 and 2, and a
  // phase scope is tested against the species marks.
  tdbupl(0);
  set_report_word(" REJECTED");
  if (kind == kConstituents) {
    tdbmpe(line, pos, 2, true);
  } else {
    mark(kind, line, pos, " REJECTED", flag,
         kind == kPhases ? mark_action::kRejectPhase : mark_action::kReject);
  }
  pending = true;
}

void amend_selection(std::string& line, i64& pos, bool& pending) {
  const std::string answer = ask_kind(kRejectQuestion, line, pos, slot(5));
  if (error_pending()) return;
  const i64 kind = match_kind(answer, kSystem);
  // The rest of the line becomes a scope in keep mode: every entry of the
  // scope is offered with the question whether to keep it.
  const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(line.size())));
  const std::string rest = line.substr(from);
  const std::size_t width = line.size();
  // The line keeps its length. With 80 characters and pos 10, four characters and the 70 left over
  // make 74, padded to 80; with pos below 4 the last characters are cut off.
  line = "/*  " + rest;
  line.resize(width, ' ');
  pos = 3;
  bool flag = true;
  if (kind == 0) {
    st1err(1000, "TDBMON", "NO SUCH REJECTION");
    return;
  }
  remember(5, kind);
  set_report_word(" ");
  if (kind == kElements || kind == kSpecies) {
    tdbupl(0);
    mark(kind, line, pos, " ", flag, mark_action::kReject);
  } else if (kind == kPhases) {
    tdbupl(0);
    mark(kind, line, pos, " ", flag, mark_action::kRejectPhase);
  } else {
    return;
  }
  pending = true;
}

void auto_reject_constituents(std::string& line, i64& pos) {
  const bool on = tdb_settings::is_suspend_zero_site_fraction_constituents();
  std::string answer(kAnswerWidth, ' ');
  // The present setting is the default answer, so an empty reply leaves it unchanged.
  gparcd("Suspend zero amount constituents in charged phases?:", line, pos, 1, answer,
         on ? "YES" : "NO", filhlp);
  if (error_pending()) return;
  const std::string a = to_upper(trim_blanks(answer));
  // YES, YE and Y in either case switch the setting on; every other answer switches it off.
  tdb_settings::set_suspend_zero_site_fraction_constituents(a == "YES" || a == "YE" || a == "Y");
}

}  // namespace

void tdb_selection_command(i64 command, std::string& line, i64& pos, bool& get_data_pending, Ws rez) {
  switch (command) {
    case tdbcmd_no::kDefineSystem: {
      // A positive header word fixes the kind and no question is asked: 1 stands for elements and
      // 2 for species.
      const i64 fixed = tdbwrk[tdbh::kSystemDefaultKind];
      std::string answer;
      if (fixed > 0) {
        answer = fixed <= static_cast<i64>(kinds().size()) ? kinds()[static_cast<std::size_t>(fixed - 1)]
                                                            : std::string(" ");
      } else {
        answer = ask_kind("WITH ELEMENTS OR SPECIES: ", line, pos, slot(1));
        if (error_pending()) return;
      }
      definition_step(answer, line, pos, " DEFINED", mark_action::kDefine, kSpecies, get_data_pending);
      break;
    }
    case tdbcmd_no::kDefineElements:
      definition_step("ELEMENTS", line, pos, " DEFINED", mark_action::kDefine, kSpecies, get_data_pending);
      break;
    case tdbcmd_no::kDefineSpecies:
      definition_step("SPECIES", line, pos, " DEFINED", mark_action::kDefine, kSpecies, get_data_pending);
      break;
    case tdbcmd_no::kRestore: {
      const std::string answer = ask_kind("ELEMENTS, SPECIES, PHASES OR CONSTITUENTS: ", line, pos, slot(1));
      if (error_pending()) return;
      definition_step(answer, line, pos, " RESTORED", mark_action::kRestore, kConstituents,
                      get_data_pending);
      break;
    }
    case tdbcmd_no::kReject:
      reject(line, pos, get_data_pending, rez);
      break;
    case tdbcmd_no::kAmendSelection:
      amend_selection(line, pos, get_data_pending);
      break;
    case tdbcmd_no::kAutoRejectConstituents:
      auto_reject_constituents(line, pos);
      break;
    default:
      break;
  }
}

void tdb_reject_system(Ws rez) {
  // The marks go back to their initial state first, because the default commands below then apply
  // their own choices on top of it.
  tdbrei();
  Ws t = tdbwrk.ws();
  i64 rec = t[tdbh::kDefaultCommandHead];
  // The commands form a linked list whose word 0 points to the next record. Both the stored count
  // and a link of 0 end the walk.
  for (i64 k = 1; k <= t[tdbh::kDefaultCommandCount] && rec > 0; ++k, rec = t[rec]) {
    const std::string text = tdbitem::load_text(rec, tdbtext::kLength, tdbtext::kText, t);
    i64 pos = 0;
    tdbdcm(text, pos, false, t);
    // A default command that fails is reported; the reset goes on.
    i64 code = 0;
    if (sg1err(code)) reserr();
  }

  // Without a REZ workspace only the database side is reset.
  if (rez) {
    rez507.initialised = kFalse;
    const i64 preferred = get_preferred_run_mode();
    // gsini runs under mode 1. The preferred mode is put back before the error test, so it is also
    // restored when the initialisation fails.
    set_preferred_run_mode_no_compatibility_check(1);
    gsini(rez[2], rez);
    set_preferred_run_mode_no_compatibility_check(preferred);
    if (error_pending()) return;
    double low = 298.15;
    double high = 6000.0;
    // The database's own limits, two consecutive words, replace 298.15 and 6000 when it has them.
    // They are stored after gsini so that the initialisation cannot overwrite them.
    const i64 limits = t[tdbh::kTemperatureLimits];
    if (limits > 0) {
      low = loadr(limits, t);
      high = loadr(limits + 1, t);
    }
    storr(rezh::kLowTDefault, rez, low);
    storr(rezh::kHighTDefault, rez, high);
  }
  const i64 out = output_unit();
  write_list(out, {"REINITIATING REZ ....."});
  unit_flush(out);
  if (rez) tdbdin(rez);
  if (get_preferred_run_mode() == 2 && is_vez6_database(tdb002.current)) set_vez6_compatibility_state(kTrue);
}

void tdb_run_default_command(i64 command, std::string_view text, i64& pos) {
  // A database text never waits for an answer from the console: it ends
  // where its text ends.
  std::string line = std::string(text) + " ;";
  bool flag = false;
  struct Entry {
    i64 kind;
    const char* status;
    i64 action;
  };
  // The order is the numbering of commands 1 to 6: command 4, for example, takes entries[3] and
  // rejects species.
  static constexpr Entry entries[] = {
      {kElements, " DEFINED", mark_action::kDefine},   {kElements, " REJECTED", mark_action::kReject},
      {kSpecies, " DEFINED", mark_action::kDefine},    {kSpecies, " REJECTED", mark_action::kReject},
      {kPhases, " RESTORED", mark_action::kRestorePhase}, {kPhases, " REJECTED", mark_action::kRejectPhase}};
  if (command >= 1 && command <= 6) {
    const Entry& e = entries[command - 1];
    mark(e.kind, line, pos, e.status, flag, e.action);
  } else if (command == 7 || command == 8) {
    // Commands 7 and 8 concern constituents and pass tdbmpe 1 or 2, the same codes as the
    // monitor's define and reject, but with false as the last argument.
    tdbmpe(line, pos, command == 7 ? 1 : 2, false);
  }
  // Reading may have run into the added " ;", which the caller's text does not contain, so pos is
  // held to the length of that text.
  pos = std::min<i64>(pos, static_cast<i64>(text.size()));
}

}  // namespace vn
