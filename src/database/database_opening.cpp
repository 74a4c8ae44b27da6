/*
 * Turns a caller's request into an open, scanned database and holds the blocks that say which one
 * is current. sgtbeg turns the mode into a Choice, resolve takes that choice through the list and
 * file questions until a file is known, and the file is then opened, scanned into the shared
 * tables and recorded by complete. The tables of the previous database stay until the new file has
 * opened. A scan that does not complete goes through forget_current_database instead, so the
 * shared state does not name a half-loaded database.
 */
#include "database/database_opening.hpp"

#include <algorithm>

#include "database/outside_services.hpp"
#include "database/database_directory.hpp"
#include "database/database_scan.hpp"
#include "database/database_tables.hpp"
#include "database/reference_list.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/questions.hpp"
#include "support/outside_services.hpp"
#include "support/run_modes.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

Tdb002Block tdb002;

namespace {

// The facts of the loaded database that the run-mode routing reads.
bool register_run_mode_facts() {
  run_mode_hooks.database_loaded = [] { return tdb002.current > 0; };
  run_mode_hooks.compatibility_state = [] { return tdbbo1.compatible; };
  run_mode_hooks.set_compatibility_state = [](i64 state) { tdbbo1.compatible = state; };
  run_mode_hooks.current_database_is_vez6 = [] { return is_vez6_database(tdb002.current); };
  return true;
}

}  // namespace

// Initialising this constant runs the registration during static initialisation, so no caller has
// to do it. The hooks capture nothing and read the blocks when called, so they follow later
// changes of the current database.
const bool run_mode_facts_registered = register_run_mode_facts();
Tdb001Block tdb001;
TdbscnBlock tdbscn;

namespace {

// A user file whose scan meets an unknown keyword asks again; the user
// gets this many tries.
constexpr int kMaxChoices = 50;

i64 size_of(std::string_view s) { return static_cast<i64>(s.size()); }

std::string trimmed(std::string_view s) { return std::string(trim_blanks(s)); }

void host_message(const std::string& message) {
  // The added null is counted in the length passed on: a message of 3 characters is sent with
  // length 4.
  const std::string text = message + '\0';
  const i64 code = 800;
  cfpmsg(&code, text.c_str(), size_of(text));
}

// The answer to the query mode.
void query(std::string& text, i64& pos, i64& mode) {
  const i64 k = tdb002.current;
  std::string answer;
  // The user entry is tested first because it is answered with its path, not with a description. A
  // number outside the list leaves the answer empty, but mode still returns it.
  if (k == tdb002.user_entry) {
    answer = trimmed(tdbbo1.name_of(k)) + " " + trimmed(tdbbo1.path_of(k));
  } else if (k >= 1 && k <= tdbbo1.count) {
    answer = tdbbo1.name_of(k) + " " + trimmed(tdbbo1.description_of(k));
  }
  copy_to_width(text, answer);
  mode = k;
  pos = 1;
}

void show_list() {
  const i64 out = output_unit();
  unit_write_line(out, "Use one of these databases");
  unit_write_line(out, "");
  for (i64 k = 1; k <= tdbbo1.count; ++k) {
    std::string line(1, ' ');
    line += fixed_width(tdbbo1.name_of(k), 8);
    line += "=  ";
    line += trimmed(tdbbo1.description_of(k));
    unit_write_line(out, line);
  }
  unit_write_line(out, "");
}

std::string current_short_name() {
  const i64 k = tdb002.current;
  // Any number outside the list, such as -9999 before the directory is read, gives an empty name,
  // and ask_from_list then offers a blank default.
  return k >= 1 && k <= tdbbo1.count ? trimmed(tdbbo1.name_of(k)) : std::string();
}

// States of the loop in resolve: list and user each ask a question, open means the file is known,
// and done ends the choice with nothing to open.
enum class Step { list, user, open, done };

// named_by_listed records that a listed name was typed at the FILENAME question. The number is
// still the user entry then, so complete needs the flag to tell the two cases apart.
struct Choice {
  i64 number = 0;
  std::string file;
  bool named_by_listed = false;
};

// The list and the DATABASE NAME question.
Step ask_from_list(std::string& text, i64& pos, Choice& c) {
  show_list();
  pos = 256;
  // With a database open, that one is offered as the default; otherwise the directory's default
  // becomes the current number before the question is asked.
  if (!is_true(tdb002.open)) tdb002.current = get_default_database_index();
  const std::string def = current_short_name();
  std::string answer(80, ' ');
  gparcd("DATABASE NAME", text, pos, 1, answer, def.empty() ? " " : def, filhlp);
  if (error_pending()) return Step::done;
  if (pos >= size_of(text)) copy_to_width(text, def);
  i64 p = 0;
  const i64 k = tdbdco(answer, p);
  if (k < 1) {
    const std::string read = trimmed(std::string_view(answer).substr(0, static_cast<std::size_t>(std::clamp<i64>(p, 0, size_of(answer)))));
    st1err(1000, "SGTBEG", "NO SUCH DATABASE " + (read.empty() ? trimmed(answer) : read));
    return Step::done;
  }
  c.number = k;
  if (k == tdb002.user_entry) return Step::user;
  c.file = trimmed(tdbbo1.path_of(k));
  return Step::open;
}

// The FILENAME question for the user entry.
Step ask_user_file(std::string& text, i64& pos, Choice& c) {
  if (trimmed(tdb001.file).starts_with("EXIT")) return Step::done;
  std::string answer(kFileNameWidth, ' ');
  if (front_end_mode()) {
    gparf("FILENAME: ", text, pos, 1, answer, ";", "TDB", 0, filhlp);
  } else {
    gparcd("FILENAME: ", text, pos, 1, answer, ";", filhlp);
  }
  if (error_pending()) return Step::done;
  // The semicolon is the default offered above, so accepting it, or giving a blank, leads back to
  // the list.
  if (answer[0] == ';' || answer[0] == ' ') return Step::list;
  std::string file = trimmed(answer);
  i64 p = 0;
  const i64 listed = tdbdco(answer, p);
  // The look-up must have consumed the whole answer. If it stops at position 3 of a 7-character
  // answer, the answer is still taken as a file name, even though it begins like a listed one.
  if (listed >= 1 && listed < tdb002.user_entry && p >= lens(answer)) {
    file = trimmed(tdbbo1.path_of(listed));
    c.named_by_listed = true;
  }
  pos = size_of(text);
  if (file == "NONE") {
    reserr();
    return Step::done;
  }
  const i64 unit = next_file_unit();
  // This open only tests the file and obtains the name mlopen settled on, which must be read
  // before the unit is closed. sgtbeg opens the file again under that name.
  mlopen(unit, file, "TDB", 5, 1, 0);
  if (error_pending()) return Step::done;
  file = mlopen_unit_info(unit).name;
  unit_close(unit);
  tdbbo1.path_of(tdb002.user_entry) = fixed_width(file, 512);
  c.file = file;
  return Step::open;
}

// Steps from the chosen number to a file to open (or to an end).
Step resolve(std::string& text, i64& pos, Choice& c) {
  Step step = Step::open;
  // Zero asks for the default; a directory without one falls back to the user entry, and so to the
  // FILENAME question.
  if (c.number == 0) {
    c.number = get_default_database_index();
    if (c.number == 0) c.number = tdb002.user_entry;
    pos = size_of(text);
  }
  if (c.number == tdb002.user_entry) {
    step = Step::user;
  } else if (c.number < 0 || c.number > tdb002.user_entry) {
    // sgtbeg passes -1 on purpose to arrive here and have the list shown.
    step = Step::list;
  } else {
    c.file = trimmed(tdbbo1.path_of(c.number));
  }
  // A question and the return of its result take separate passes, so at most 49 questions can lead
  // to a file; list and user steps share that limit.
  for (int k = 0; k < kMaxChoices; ++k) {
    if (step == Step::list) {
      step = ask_from_list(text, pos, c);
    } else if (step == Step::user) {
      c.number = tdb002.user_entry;
      step = ask_user_file(text, pos, c);
    } else {
      return step;
    }
  }
  st1err(1000, "SGTBEG", "NO DATABASE CHOSEN");
  return Step::done;
}

void complete(const Choice& c, i64& mode, bool append, Ws w) {
  const i64 k = c.number;
  tdb002.current = k;
  const bool compatible = is_vez6_database(k);
  // An append keeps compatibility only if the data already loaded and the added database both have
  // it. A plain open looks at the new database alone.
  const bool kept = append ? (is_true(tdbbo1.compatible) && compatible) : compatible;
  tdbbo1.compatible = logical_word(kept);
  if (!compatible && get_preferred_run_mode() != 1) {
    const i64 out = output_unit();
    unit_write_line(out, "");
    unit_write_line(out, "*** WARNING: This database cannot be used with VEZ6, temporarily reverting to DUZ5");
    unit_write_line(out, "");
  }
  mode = k;
  tdb002.open = kTrue;
  tdb001.description = fixed_width(tdbbo1.description_of(k), 60);
  tdb001.prompt = fixed_width("TDB_" + trimmed(tdbbo1.name_of(k)) + ": ", 16);
  tdb002.prompt_length = std::max<i64>(1, lens(tdb001.prompt));
  // The scan's reference-file word changes sign only for a file the user named directly; a file
  // reached through a listed name keeps the sign as scanned.
  if (k == tdb002.user_entry && !c.named_by_listed) w[tdbh::kReferenceFile] = -w[tdbh::kReferenceFile];
}

// After a scan that did not complete no database is current: the tables
// that hold part of the failed file are emptied, and the prompt, the file
// name and the description no longer name the database that was current
// before (its tables were given up when the new file was opened).
void forget_current_database() {
  tdb_reset_tables();
  tdb_reset_reference_list();
  tdb002.open = kFalse;
  tdb001.prompt = fixed_width(kNoDatabasePrompt, 16);
  tdb002.prompt_length = std::max<i64>(1, lens(tdb001.prompt));
  tdb001.file = std::string(256, ' ');
  tdb001.description = std::string(60, ' ');
}

}  // namespace

void sgtbeg(std::string& text, i64& pos, Ws /*w*/, i64& mode, bool append) {
  if (tdb002.current == -9999) {
    tdbbo1.count = kTdbListCapacity;
    tdbset();
    if (error_pending()) return;
  }
  // mode is overwritten on success, so the request is saved here for the rounds that follow an
  // unfinished scan.
  const i64 wanted = mode;
  for (int attempt = 0; attempt < kMaxChoices; ++attempt) {
    // Read afresh in each round, because forget_current_database clears it.
    const bool open = is_true(tdb002.open);
    Choice c;
    if (wanted == -3) {
      if (open) {
        query(text, pos, mode);
        return;
      }
      c.number = 0;
    } else if (wanted == -2) {
      if (open) return;
      c.number = 0;
    } else if (wanted == -1) {
      // The name as given, from where the look-up started: the look-up
      // moves the position into the word it could not match.
      const i64 name_at = pos;
      c.number = tdbdco(text, pos);
      if (c.number < 1) {
        // Away from the console, an unknown name is an error while a database is open, and that
        // database stays current. Otherwise -1 sends the choice to the list.
        if (open && !is_console()) {
          const std::string rest = trimmed(std::string_view(text).substr(static_cast<std::size_t>(std::clamp<i64>(name_at, 0, size_of(text)))));
          st1err(1234, "SGTBEG", "Database not found: " + rest);
          host_message("Database not found: " + rest);
          return;
        }
        c.number = -1;
      }
    } else if (wanted == 0) {
      c.number = 0;
    } else if (open) {
      unit_write_line(output_unit(), "Reset default database");
      c.number = 0;
    } else {
      c.number = wanted >= 1 ? wanted : -1;
    }
    tdbnl.blanks = 1;

    if (resolve(text, pos, c) != Step::open) return;

    // A listed database that is already open is not scanned again. The user entry is excluded
    // because the same number can now stand for another file.
    if (open && c.number == tdb002.current && c.number != tdb002.user_entry) {
      mode = c.number;
      return;
    }
    // Clears earlier errors, so that the test after mlopen speaks only of this open.
    reserr();
    const i64 unit = next_file_unit();
    mlopen(unit, c.file, "TDB", 5, 1, 0);
    if (error_pending()) {
      reserr();
      st1err(1235, "SGTBEG", "File not found : " + c.file);
      unit_write_line(error_unit(), "");
      if (is_vndll()) host_message("File not found : " + c.file);
      return;
    }
    // The old tables are given up only now that the new file is open.
    tdb_reset_tables();
    tdb_reset_reference_list();
    // The width grows with the path, so a path of 300 characters is kept whole instead of being
    // cut at 256.
    tdb001.file = fixed_width(c.file, std::max<std::size_t>(256, c.file.size()));
    reserr();
    Ws t = tdbwrk.ws();
    const ScanEnd end = tdb_scan_database(unit, c.file, tdbbo1.description_of(c.number),
                                          c.number == tdb002.user_entry, t);
    if (end == ScanEnd::completed) {
      complete(c, mode, append, t);
      return;
    }
    {
      KeepPendingError kept;
      forget_current_database();
    }
    if (end == ScanEnd::failed) return;
    // A user file with an unknown keyword: the choice starts again.
    copy_to_width(text, "USER ");
    // In mode -1 the next round looks up the new text from its start and reaches the user entry;
    // the other modes begin again from their own number.
    pos = 0;
  }
  st1err(1000, "SGTBEG", "NO DATABASE CHOSEN");
}

}  // namespace vn
