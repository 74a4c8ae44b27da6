/*
 * Builds the numbered list of databases in tdbbo1 and answers questions about it: which entry a
 * typed choice means, where a file lies and whether the Java side supports a database. tdbset has
 * to run first, with the capacity stored in tdbbo1.count; it turns that field into the number of
 * entries, and the other functions rely on this. The user entry comes last, so loops over the
 * databases from the directory file stop one short of count.
 */
#include "database/database_directory.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "database/outside_services.hpp"
#include "database/database_opening.hpp"
#include "database/database_tables.hpp"
#include "database/record_items.hpp"
#include "database/record_reader.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/help.hpp"
#include "support/java_side_hooks.hpp"
#include "support/number_reading.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

Tdbbo1Block tdbbo1;

namespace {

constexpr std::string_view kDirectoryFile = "vn_initd.tdb";
constexpr std::string_view kFallbackDirectoryFile = "initd.tdb";
constexpr i64 kDirectoryRecordLength = 2000;

// The error_code overload returns false for a path that can't be queried, where the other one
// would throw. A folder also gives false.
bool file_exists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::string database_folder() {
  std::string folder(kFileNameWidth, ' ');
  get_database_directory(folder);
  return std::string(trim_blanks(folder));
}

std::string in_folder(const std::string& folder, std::string_view name) {
  char separator = '/';
  get_file_separator(separator);
  return folder + separator + std::string(name);
}

// A failed open leaves its error pending, so the caller must clear it before trying another file.
bool open_directory(i64 unit, const std::string& path) {
  mlopen(unit, path, "", 5, 1, 0);
  return !error_pending();
}

void add_user_entry() {
  // There is no bound check here: tdbset stops reading one entry early to keep this slot free.
  const i64 k = ++tdbbo1.count;
  tdbbo1.name_of(k) = fixed_width("USER", 8);
  tdbbo1.description_of(k) = fixed_width("User defined Database", 256);
  tdbbo1.path_of(k) = fixed_width("MYOWN", 512);
  tdb002.user_entry = k;
}

// Lists the databases for the "?" answer of tdbsaa.
void list_databases(std::string_view /*prompt*/, std::string& /*rest*/) {
  unit_write_line(output_unit(), "Select one of these databases");
  for (i64 k = 1; k < tdbbo1.count; ++k)
    unit_write_line(output_unit(), trim_blanks(tdbbo1.name_of(k)));
}

}  // namespace

void tdbset() {
  // count holds the capacity only until the next line resets it, so it must be read first. Calling
  // again without storing the capacity anew would limit the list to the previous number of
  // entries.
  const i64 capacity = std::clamp<i64>(tdbbo1.count, 1, kTdbListCapacity);
  tdbbo1.count = 0;
  set_default_database_index(0);
  const i64 unit = next_file_unit();
  const std::string folder = database_folder();
  const std::string first = in_folder(folder, kDirectoryFile);
  if (!open_directory(unit, first)) {
    i64 code = 0;
    sg1err(code);
    // Cleared so that the second attempt is judged by its own error alone.
    reserr();
    if (!open_directory(unit, in_folder(folder, kFallbackDirectoryFile))) {
      reserr();
      unit_close(unit);
      unit_write_line(output_unit(), "Vantrel cannot find the file");
      unit_write_line(output_unit(), first);
      st1err(1001, "TDBSET", first + " not found");
      return;
    }
  }
  tdblno.lines = 0;
  std::string record(static_cast<std::size_t>(kDirectoryRecordLength), ' ');
  for (;;) {
    i64 lines = 0;
    i64 end = 0;
    read_record_into_blanks(unit, record, lines, end, 1);
    if (error_pending()) break;
    // A blank record gives npos, and compare throws for a start beyond the end; the size itself is
    // a legal start and simply doesn't match.
    const std::size_t start = std::min(record.find_first_not_of(' '), record.size());
    if (record.compare(start, 9, "ENDOFFILE") == 0) break;
    // One slot is kept for the user entry: with a capacity of 1000 at most 999 databases come from
    // the file.
    if (tdbbo1.count >= capacity - 1) {
      unit_write_line(output_unit(), "*** TOO MANY DATABASES DEFINED ****");
      break;
    }
    const i64 k = ++tdbbo1.count;
    i64 pos = 0;
    tdbbo1.name_of(k) = fixed_width(to_upper(tdbitem::next(record, pos, 1, ";", 8)), 8);
    const std::string path = find_path_in_init_file(record, pos);
    reserr();  // an unmatched quote was reported; the entry is dropped below
    tdbbo1.description_of(k) = fixed_width(tdbitem::next(record, pos, 5, ";", 256), 256);
    const std::string resolved = find_dependent_file(path);
    tdbbo1.path_of(k) = fixed_width(resolved, 512);
    if (lens(path) == 0 || !file_exists(resolved)) {
      // The texts are already stored in slot k, but lowering count lets the next record overwrite
      // them, so the numbering has no gaps.
      --tdbbo1.count;
      continue;
    }
    // Index 0 means no default yet, so the first entry that is kept becomes the default.
    if (get_default_database_index() == 0) set_default_database_index(k);
  }
  unit_close(unit);
  // After a read error the entries read so far stay in the list, but no user entry is added.
  if (error_pending()) return;
  add_user_entry();
}

// Tries a number first and a name second. With 12 entries "5" gives 5 and "40" gives -1, while
// text that getint refuses goes to the abbreviation match against the short names.
i64 tdbdco(std::string_view text, i64& pos) {
  const i64 start = pos;
  i64 p = pos + 1;
  i64 value = 0;
  getint(text, p, value);
  i64 result = 0;
  if (!error_pending()) {
    pos = p - 1;
    result = value > tdbbo1.count ? -1 : value;
  } else {
    reserr();
    // The name match must start where the number was tried, not where getint stopped.
    pos = start;
    result = ncomp3(text, tdbbo1.short_name.first(std::max<i64>(tdbbo1.count, 0)), tdbbo1.count, pos);
    if (result > tdbbo1.count) result = 0;
  }
  reserr();
  return result;
}

// Names are compared with the entries before the user entry, so answering USER falls through to
// the last listed name. The result is empty when the list holds only the user entry.
std::string tdbsaa(std::string& text, i64& pos) {
  const i64 listed = tdbbo1.count - 1;
  const std::string last = listed >= 1 ? std::string(trim_blanks(tdbbo1.name_of(listed))) : "";
  std::string answer(8, ' ');
  gparcd("Database name:", text, pos, 1, answer, last.empty() ? " " : last, list_databases);
  capson(answer);
  for (i64 k = 1; k <= listed; ++k) {
    if (fixed_width(answer, 8) == tdbbo1.name_of(k)) return std::string(trim_blanks(tdbbo1.name_of(k)));
  }
  return last;
}

void set_default_database_index(i64 n) { tdbbo1.default_index = n; }
i64 get_default_database_index() { return tdbbo1.default_index; }

void set_current_database_index(std::string_view name) {
  // tdbdco replaces -9999 in current, so later calls return here; if tdbset fails, the value stays
  // and the next call tries again.
  if (get_preferred_run_mode() == 1 || tdb002.current != -9999) return;
  tdbbo1.count = kTdbListCapacity;
  tdbset();
  if (error_pending()) return;
  std::string n = to_upper(fixed_width(name, 24));
  if (lens(n) == 0) n = fixed_width("USER", 24);
  i64 pos = 0;
  tdb002.current = tdbdco(n, pos);
}

bool java_is_database_supported(std::string_view folder, std::string_view name,
                                std::string_view file) {
  if (get_preferred_run_mode() == 1) return false;
  const std::string short_name(trim_blanks(name));
  const std::string path(trim_blanks(file));
  if (short_name != "USER") {
    const bool standard = java_side_hooks.api_java_is_standard_database_supported(folder, short_name);
    // A name the standard list doesn't support gets a second chance as a user database, but only
    // when its path is a TDB file.
    if (standard || !java_side_hooks.java_is_tdb_file(path)) return standard;
    return java_side_hooks.api_java_is_user_database_supported(path);
  }
  const bool user = java_side_hooks.api_java_is_user_database_supported(path);
  if (error_pending()) {
    // A failing hook counts as "not supported" and must not leave its error to the caller.
    reserr();
    return false;
  }
  return user;
}

bool is_vez6_database(i64 n) {
  if (n <= 0 || n > tdbbo1.count) return false;
  return java_is_database_supported(fixed_width(database_folder(), 512), tdbbo1.name_of(n), tdb001.file);
}

bool requires_vez6_database() { return get_preferred_run_mode() != 1 || get_zuvo_run_mode() != 1; }

std::string find_path_in_init_file(std::string_view record, i64& pos) {
  const i64 last = lens(record);
  const std::string_view used = record.substr(0, static_cast<std::size_t>(last));
  const std::size_t q = used.find('"');
  if (q == std::string_view::npos) return tdbitem::next(record, pos, 1, " ", kFileNameWidth);
  const std::size_t q2 = used.find('"', q + 1);
  if (q2 == std::string_view::npos) {
    st1err(7906, "FIND_PATH_IN_INIT_FILE",
           "Citation marks in database path in vn_initd.tdb not matching: " + std::string(used));
    return "";
  }
  // q2 is 0-based, so adding one makes pos count every character up to and including the closing
  // quote.
  pos = static_cast<i64>(q2) + 1;
  return std::string(used.substr(q + 1, q2 - q - 1));
}

std::string find_dependent_file(std::string_view name) {
  const std::string file(trim_blanks(name));
  if (file_exists(file)) return file;
  const std::string in_database_folder = in_folder(database_folder(), file);
  if (file_exists(in_database_folder)) return in_database_folder;
  std::string here(kFileNameWidth, ' ');
  getwd(here);
  // This last candidate is returned without a test, so callers must check that the file exists, as
  // tdbset does.
  return in_folder(std::string(trim_blanks(here)), file);
}

}  // namespace vn
