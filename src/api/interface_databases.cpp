#include "api/interface_databases.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "api/interface_state.hpp"
#include "api/interface_streams.hpp"
#include "api/interface_system.hpp"
#include "api/interface_units_files.hpp"
#include "api/interface_start_up.hpp"
#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr i64 kIdentificationWidth = 80;
constexpr i64 kShortNameWidth = 8;
constexpr i64 kPossiblePhaseWidth = 32;
constexpr i64 kRova3Ready = 322;
constexpr std::size_t kFileNameWidth = 256;

std::string trimmed(std::string_view s) { return std::string(trim_blanks(s)); }

// A database name without blanks on either side.
std::string database_name(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : trimmed(s.substr(first));
}

// The identification of the current database (its short name first); the
// database module opens its default one when none is open.
std::string current_identification() {
  std::string text(static_cast<std::size_t>(kIdentificationWidth), ' ');
  i64 pos = 0;
  i64 mode = -3;
  sgtbeg(text, pos, Ws(), mode, false);
  return text;
}

std::string current_short_name() {
  return to_upper(fixed_width(current_identification(), kShortNameWidth));
}

// The identification up to its last non-blank character, at least 8
// characters.
std::string current_full_identification() {
  const std::string text = current_identification();
  const std::size_t n = std::max<std::size_t>(static_cast<std::size_t>(lens(text)),
                                              static_cast<std::size_t>(kShortNameWidth));
  return fixed_width(text, n);
}

// Runs one database command line for the database named `database`.
void send(std::string_view command, std::string database, bool keep_case, Ws rez, Ws rova3) {
  std::string line = fixed_width(command, std::max<std::size_t>(command.size() + 1, 80));
  i64 pos = 0;
  if (keep_case) {
    tdbcma(line, pos, database, rez, vokpar(), rova3, kz1());
  } else {
    tdbcmd(line, pos, database, rez, vokpar(), rova3, kz1());
  }
}

void reject_current_system(Ws rez, Ws rova3) {
  const std::string id = fixed_width(current_identification(), kShortNameWidth);
  if (error_pending()) return;
  send("REJECT_SYSTEM,,,,,,,, !;", id, false, rez, rova3);
}

// True when text is one item of a command line: nothing that ends or
// comments the command (";", "!"), separates items ("," or a blank) or
// would run a shell ("@" first).
bool one_item(std::string_view text) {
  if (text.empty() || text.front() == '@') return false;
  return text.find_first_of(";!, \t") == std::string_view::npos;
}

// The database name the caller gave is pasted into a SWITCH or APPEND
// line: it must be one item, and after "USER" one path.
bool plain_database_name(std::string_view name) {
  const std::string given = database_name(name);
  if (to_upper(given).starts_with("USER")) {
    const std::string rest = database_name(std::string_view(given).substr(4));
    const bool separated = given.size() == 4 || given[4] == ' ' || given[4] == ',';
    if (!separated) return one_item(given);
    return one_item(rest);
  }
  return one_item(given);
}

// A file name pasted into a SAVE or READ line must be that line's one
// answer: besides what one_item refuses, a leading "?" would ask for help
// and then read the answer from standard input, and a control character
// reads as a blank.
bool plain_file_name(std::string_view name) {
  if (!one_item(name) || name.front() == '?') return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The name with the ROVA3 default extension, or empty with the error set
// (1234 for no name, 1235 for a name that is not one item).
std::string rova3_file_name(std::string_view file, std::string_view routine) {
  const std::string given(trim_blanks(file));
  if (given.empty()) {
    st2err(1234, routine, "NO FILE NAME GIVEN");
    return {};
  }
  if (!plain_file_name(given)) {
    st2err(1235, routine, "ILLEGAL CHARACTER IN FILE NAME");
    return {};
  }
  std::string name = fixed_width(given, std::max<std::size_t>(kFileNameWidth, given.size() + 8));
  fxdflt(name, "ROVA3");
  if (error_pending()) return {};
  return std::string(trim_blanks(name));
}

bool is_user_name(std::string_view upper) { return upper.starts_with("USER"); }

Ws database_work() { return tdbwrk.ws(); }

const i64* species_marks() { return tdbpk2.species_marks.data(); }

i64 phase_pointer(i64 k) { return tdbpk1.phase(k); }

bool phase_possible(i64 k) {
  const i64 rec = phase_pointer(k);
  return rec != 0 && tdbphf(std::abs(rec), species_marks(), database_work());
}

// Marks the elements or phases named in the line through the database
// module's marker, which reports each change on the output unit.
void mark_elements(std::string_view name, std::string_view status, i64 action) {
  std::string line = fixed_width(concat({" ", name}), 256);
  i64 pos = 0;
  bool flag = false;
  tdbmrk(tdbnm1.data(), tdbpk1.element_records.data(), tdbpk2.element_marks.data(), tdbiii.elements,
         line, pos, "ELEMENTS:", status, flag, action, database_work(), kTdbElementWidth);
}

void mark_phases(std::string& line, i64& pos, bool flag, std::string_view status, i64 action) {
  tdbmrk(tdbnm3.data(), tdbpk1.phase_records.data(), tdbpk2.species_marks.data(), tdbiii.phases,
         line, pos, "PHASES:", status, flag, action, database_work(), kTdbNameWidth);
}

void list_phases(TextList names, i64& count, bool with_rejected) {
  count = 0;
  current_identification();
  if (error_pending()) return;
  tdbupl(3);
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    const i64 rec = phase_pointer(k);
    if (rec == 0 || (!with_rejected && rec < 0)) continue;
    const bool possible = tdbphf(std::abs(rec), species_marks(), database_work());
    if (error_pending()) return;
    if (!possible) continue;
    ++count;
    names.put(count, trimmed(tdbnm3[k]));
  }
}

// Writes an error left by a step once, clears it and sets the interface's
// own error instead.
void replace_by_bruerr(std::string_view message) {
  i64 code = 0;
  sg1err(code);
  reserr();
  bruerr(message);
}

}  // namespace

void kzgdbn(TextList names, i64& count, Ws rez, Ws rova3) {
  reject_current_system(rez, rova3);
  if (error_pending()) return;
  if (tdbbo1.count < 1) {
    tdbbo1.count = kTdbListCapacity;
    tdbset();
    if (error_pending()) {
      count = 0;
      return;
    }
  }
  count = 0;
  for (i64 k = 1; k < tdbbo1.count; ++k) {
    ++count;
    names.put(count, trimmed(tdbbo1.name_of(k)));
  }
}

void kzopdb(std::string_view name, Ws rez, Ws rova3) {
  if (!plain_database_name(name)) {
    st1err(1002, "KZOPDB", "NO SUCH DATABASE");
    return;
  }
  reject_current_system(rez, rova3);
  if (error_pending()) return;
  const std::string current = current_short_name();
  if (error_pending()) return;
  const std::string given = database_name(name);
  const std::string wanted = to_upper(given);
  if (!is_user_name(wanted)) {
    const i64 listed = std::max<i64>(tdbbo1.count - 1, 0);
    if (ncompf(wanted, tdbbo1.short_name.first(listed), listed, kShortNameWidth) < 1) {
      st1err(1002, "KZOPDB", "NO SUCH DATABASE");
      return;
    }
  }
  if (trimmed(wanted) == trimmed(current)) return;
  send(concat({"SWITCH ", given, " !;"}), std::string(kShortNameWidth, ' '), true, rez, rova3);
  if (!error_pending()) return;
  i64 code = 0;
  sg1err(code);
  reserr();
  st1err(1002, "KZOPDB", concat({"CANNOT SWITCH TO DATABASE ", given}));
}

void kzapdb(std::string_view name, Ws rez, Ws rova3) {
  const std::string given = database_name(name);
  if (plain_database_name(name)) {
    const std::string current = current_short_name();
    const std::string wanted = to_upper(given);
    i64 pos = 0;
    const i64 listed = error_pending() ? 0 : tdbdco(wanted, pos);
    const bool accepted = !error_pending() && (wanted.size() < 4 || is_user_name(wanted) ||
                                               (listed >= 1 && listed <= tdbbo1.count));
    if (accepted) {
      if (trimmed(wanted) == trimmed(current)) return;
      send(concat({"APPEND ", given, " !;"}), std::string(kShortNameWidth, ' '), true, rez, rova3);
      if (!error_pending()) return;
      reserr();
    }
  }
  st1err(1002, "KZAPDB", concat({"CANNOT APPEND DATABASE ", given}));
}

void kzlide(TextList names, i64& count, Ws /*rez*/, Ws /*rova3*/) {
  count = tdbiii.elements;
  for (i64 k = 1; k <= count; ++k) names.put(k, trimmed(tdbnm1[k]));
}

i64 kziels(std::string_view name, Ws /*rez*/, Ws /*rova3*/) {
  const std::string wanted = trimmed(name);
  for (i64 k = 1; k <= tdbiii.elements; ++k) {
    if (trimmed(tdbnm1[k]) != wanted) continue;
    return tdbpk2.element(k) == 1 || tdbpk2.element(k) == 2 ? 0 : -1;
  }
  return 1;
}

void kzdefel(std::string_view name, Ws rez, Ws rova3) {
  const std::string given = trimmed(name);
  const i64 state = kziels(to_upper(given), rez, rova3);
  if (state == 0) {
    st1err(1012, "KZDEFEL", concat({given, " is already defined!"}));
  } else if (state == 1) {
    st1err(1011, "KZDEFEL", concat({"No such element", given, " !"}));
  } else {
    mark_elements(given, " DEFINED", mark_action::kDefine);
  }
}

void kzrejel(std::string_view name, Ws rez, Ws rova3) {
  const std::string given = trimmed(name);
  const i64 state = kziels(to_upper(given), rez, rova3);
  if (state == -1) {
    st1err(1014, "KZREJEL", concat({given, " is already rejected!"}));
  } else if (state == 1) {
    st1err(1013, "KZREJEL", concat({"No such element", given, " !"}));
  } else {
    mark_elements(given, " REJECTED", mark_action::kReject);
  }
}

i64 kziphs(std::string_view name, Ws /*rez*/, Ws /*rova3*/) {
  current_identification();
  if (error_pending()) return 0;
  tdbupl(3);
  const i64 k = ncompf(to_upper(trimmed(name)), tdbnm3.data(), tdbiii.phases, kTdbNameWidth);
  if (k < 1) return 1;
  if (!phase_possible(k)) return 1;
  return phase_pointer(k) < 0 ? -1 : 0;
}

i64 kziphs1(std::string_view name, Ws /*rez*/, Ws /*rova3*/) {
  current_identification();
  if (error_pending()) return 0;
  tdbupl(3);
  std::vector<std::string> possible;
  std::vector<i64> state;
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    if (!phase_possible(k)) continue;
    possible.push_back(fixed_width(trimmed(tdbnm3[k]), kPossiblePhaseWidth));
    state.push_back(phase_pointer(k) < 0 ? -1 : 1);
  }
  const i64 k = ncompf(to_upper(trimmed(name)), possible.data(), static_cast<i64>(possible.size()),
                       kPossiblePhaseWidth);
  if (k < 1) return 1;
  return state[static_cast<std::size_t>(k - 1)] < 0 ? -1 : 0;
}

void kzresph(std::string_view name, Ws rez, Ws rova3) {
  const std::string given = trimmed(name);
  if (given.find('*') == std::string::npos) {
    const i64 state = kziphs(to_upper(given), rez, rova3);
    if (error_pending()) return;
    if (state == 0) {
      st1err(1016, "KZRESPH", concat({given, " is already selected!"}));
      return;
    }
    if (state == 1) {
      st1err(1015, "KZRESPH", concat({"No such phase", given, " !"}));
      return;
    }
  }
  std::string line = fixed_width(concat({" ", given}), 256);
  i64 pos = 0;
  mark_phases(line, pos, false, " DEFINED", mark_action::kRestorePhase);
}

void kzrejph(std::string_view name, Ws rez, Ws rova3) {
  const std::string given = trimmed(name);
  if (given.find('*') == std::string::npos) {
    const i64 state = kziphs(to_upper(given), rez, rova3);
    if (error_pending()) return;
    if (state == -1) {
      st1err(1018, "KZREJPH", concat({given, " is already rejected!"}));
      return;
    }
    if (state == 1) {
      st1err(1017, "KZREJPH", concat({"No such phase", given, " !"}));
      return;
    }
  }
  std::string line = fixed_width(concat({" ", given}), 256);
  i64 pos = 1;
  bool flag = false;
  tdbcsc(line, pos, flag);
  tdbupl(3);
  mark_phases(line, pos, flag, " REJECTED", mark_action::kRejectPhase);
}

void kzlisph(TextList names, i64& count, Ws /*rez*/, Ws /*rova3*/) {
  list_phases(names, count, true);
}

void kzlissf(TextList names, i64& count, Ws /*rez*/, Ws /*rova3*/) {
  list_phases(names, count, false);
}

void kzgdat(Ws rez, Ws rova3) {
  set_output_unit(outun.unit);
  const std::string id = current_full_identification();
  if (error_pending()) return;
  send("GET_DATA,,,,,,,, !;", id, true, rez, rova3);
  if (error_pending()) return;
  // The electron is no component (its potential would stay free), as at
  // the equilibrium console's start-up: suspended in the REZ data.
  gzcsts(-1, 1, 0, 0, rez);
  qinit(rova3[2], rova3);
  if (!error_pending()) qcinit(rova3, rez);
  if (error_pending()) {
    replace_by_bruerr("Failed to initialize ROVA-3 !");
    return;
  }
  qneweq(2, 1, rova3, rez);
  if (error_pending()) {
    replace_by_bruerr("Failed to create equilibrium !");
    return;
  }
  qspini(rova3, rez);
  if (error_pending()) {
    replace_by_bruerr("Failed second initializion !");
    return;
  }
  rova3[3] = kRova3Ready;
  qinisu(rez, rova3);
  i64 code = 0;
  if (sg1err(code)) reserr();
  kzdstm("", rez, rova3);
  if (error_pending()) return;
  clear_interface_conditions(10);
  build_phase_table("KZGDAT", rez);
}

void kzrejsy(Ws rez, Ws rova3) {
  set_output_unit(outun.unit);
  const std::string id = current_full_identification();
  if (error_pending()) return;
  send("REJECT SYSTEM,,,,,,,, !;", id, true, rez, rova3);
}

void kzsstfn(std::string_view name) {
  std::string given = trimmed(name);
  if (given.empty()) given.assign(1, ' ');
  sstfil.default_name = fixed_width(given, 256);
}

void kzsaws(std::string_view file, Ws rez, Ws rova3) {
  reserr();
  const std::string name = rova3_file_name(file, "KZSAWS");
  if (name.empty()) return;
  std::string line = "SAVE " + name + " Y,,,,!;";
  i64 pos = 0;
  qequics(line, pos, rova3, kz1(), rez);
}

void kzrews(std::string_view file, Ws rez, Ws rova3) {
  // An error that stands is kept: nothing is read over it.
  if (error_pending()) return;
  const std::string name = rova3_file_name(file, "KZREWS");
  if (name.empty()) return;
  std::string line = "READ " + name + " !;";
  i64 pos = 0;
  qequic(line, pos, rova3, kz1(), rez);
}

i64 dumm() { return 0; }

// Called by nobody: an error in place of ending the host's process.
void sgtgel1() { st1err(1000, "SGTGEL", "illegal call to zuvo monitor"); }

}  // namespace vn
