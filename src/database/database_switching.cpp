/*
 * Carries out the monitor commands that choose, append and describe databases. Switching and
 * appending both pass the rest of the command line to sgtbeg(), with a last argument that tells
 * them apart, and then bring the state that depends on the open database up to date. An error from
 * sgtbeg() stays pending for the caller.
 */
#include "database/database_switching.hpp"

#include <algorithm>

#include "database/database_directory.hpp"
#include "database/database_monitor.hpp"
#include "database/database_opening.hpp"
#include "database/database_tables.hpp"
#include "database/diffusion_data.hpp"
#include "database/outside_services.hpp"
#include "database/record_reader.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/outside_services.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

// The line from pos on, as the text that the opener reads its choice from.
std::string rest_of(const std::string& line, i64 pos) {
  // A position outside the line is moved to its nearest end, so past the end the result is 256
  // blanks.
  const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(line.size())));
  return fixed_width(std::string_view(line).substr(from), 256);
}

}  // namespace

void tdb_switch_database(TdbCommandCall& c, std::string& line, i64& pos) {
  Ws rez = c.ws.rez;
  gzapp(0, rez);
  // Kept before sgtbeg() runs, to be put back if no database is chosen.
  const i64 kept_index = tdb002.current;
  const std::string kept_file = tdb001.file;
  std::string text = rest_of(line, pos);
  i64 p = 0;
  *c.database = -1;
  sgtbeg(text, p, rez, *c.database, false);
  pos = static_cast<i64>(line.size());
  if (error_pending()) return;
  // Still the -1 set before the call: no database was chosen.
  if (*c.database == -1) {
    tdb001.file = kept_file;
    *c.database = kept_index;
    return;
  }
  rez507.initialised = kFalse;
  // Run mode 1 holds only while gsini() runs; the user's preferred mode is put back straight after
  // it.
  const i64 preferred = get_preferred_run_mode();
  set_preferred_run_mode_no_compatibility_check(1);
  gsini(rez[2], rez);
  set_preferred_run_mode_no_compatibility_check(preferred);
  tdbdin(c.ws.diffusion);
  const std::string prompt(trim_blanks(tdb001.prompt));
  // A value below -1 is a record address with its sign reversed, so -250 becomes 250; 0 and -1
  // stay.
  if (prompt == "TDB_USER:" && tdbwrk[tdbh::kReferenceFile] < -1) {
    tdbwrk[tdbh::kReferenceFile] = -tdbwrk[tdbh::kReferenceFile];
  }
  *c.get_data_pending = false;
}

void tdb_append_database(TdbCommandCall& c, std::string& line, i64& pos) {
  gzapp(1, c.ws.rez);
  std::string text = rest_of(line, pos);
  i64 p = 0;
  *c.database = -1;
  sgtbeg(text, p, c.ws.rez, *c.database, true);
  pos = static_cast<i64>(line.size());
  if (error_pending()) return;
  std::string prompt = fixed_width(tdb001.prompt, 16);
  // \"TDB_USER:\" becomes \"TDB_APP:\"; a prompt without USER becomes plain \"APP:\".
  const std::size_t user = prompt.find("USER");
  if (user != std::string::npos) {
    prompt = fixed_width(prompt.substr(0, user) + "APP: ", 16);
  } else {
    prompt = fixed_width("APP: ", 16);
  }
  tdb001.prompt = prompt;
  tdb002.prompt_length = lens(prompt);
  *c.get_data_pending = false;
  *c.database = tdb002.user_entry;
}

void tdb_database_information() { tdbwdi(output_unit(), 1, tdb001.description, tdbwrk.ws()); }

void tdb_set_auto_append_database(TdbCommandCall& c, std::string& line, i64& pos) {
  // If the hook is set and returns true, the command ends here and the stored setting is
  // unchanged.
  if (rez_data_hooks.running_vez6 &&
      rez_data_hooks.running_vez6("SET_AUTO_APPEND_DATABASE", true, c.console ? 1 : 2)) {
    return;
  }
  tdbmon_memory().autapp = fixed_width(tdbsaa(line, pos), 8);
}

}  // namespace vn
