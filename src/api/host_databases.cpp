/*
 * Lists databases, sends SWITCH or APPEND commands and copies the open database's records into
 * host texts. The listing routines call open_directory to fill the shared directory table before
 * they read it. Opening goes through request_of, which turns the host's text into a checked
 * request, and open_or_append, which sends it. The other routines open nothing: cfgdbn reads the
 * REZ workspace, the rest the database module's own workspace and tables, where records are linked
 * through their first word. They describe whatever database that module holds at the moment.
 */
#include "api/host_databases.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "api/host_conventions.hpp"
#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kShortName = 8;
constexpr std::size_t kRequestWidth = 256;
constexpr std::size_t kDatabaseLine = 256;
constexpr std::size_t kInformationWidth = 18000;
constexpr std::string_view kNoInformation =
    "This database does not support the DATABASE_INFORMATION command";

std::string trimmed(std::string_view s) { return std::string(trim_blanks(s)); }

// Makes sure a database is open and the directory read.
i64 open_directory() {
  std::string line(80, ' ');
  i64 pos = 0;
  i64 mode = 0;
  sgtbeg(line, pos, Ws(), mode, false);
  if (error_pending()) return host::result();
  // A count below 1 is taken to mean that the directory has not been read yet. The count holds the
  // capacity of the list when tdbset is called.
  if (tdbbo1.count < 1) {
    tdbbo1.count = kTdbListCapacity;
    tdbset();
  }
  return host::result();
}

// The keywords of the default-system directives.
enum Directive : i64 {
  // The values are positions, counted from 1, in the list that default_system_directives returns,
  // because directive_of passes on the matcher's index unchanged. Both must keep the same order.
  kDefineElements = 1,
  kRejectElements,
  kDefineSpecies,
  kRejectSpecies,
  kRestorePhases,
  kRejectPhases,
  kDefineConstituent,
  kRejectConstituent
};

// The text of a default-system record, without leading blanks.
std::string directive_text(i64 record) {
  Ws t = tdbwrk.ws();
  const i64 n = std::clamp<i64>(t[record + tdbtext::kLength], 0, kTdbRecordLength);
  std::string text(static_cast<std::size_t>(n), ' ');
  loadc(n, t.at(record + tdbtext::kText), text);
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The keyword number of a directive text, 0 for none (the matcher's
// complaint about an unknown word is not the host's error; one the host
// left pending stays).
i64 directive_of(const std::string& text) {
  // Noted before the matching, since afterwards the matcher's own complaint could not be told from
  // an error that was there already.
  const bool pending = error_pending();
  i64 pos = 0;
  const auto& keywords = default_system_directives();
  const i64 k = ncomp3(text, keywords.data(), static_cast<i64>(keywords.size()), pos);
  if (k < 1) {
    if (!pending) reserr();
    return 0;
  }
  return k;
}

// The records of the default-system list, in order (bounded by the count
// kept in the header).
template <class F>
void each_directive(F f) {
  Ws t = tdbwrk.ws();
  i64 rec = t[tdbh::kDefaultCommandHead];
  // Either condition ends the walk: the count stops a chain that runs in a circle, the link test
  // one that is shorter than its count.
  for (i64 k = 1; k <= t[tdbh::kDefaultCommandCount] && rec > 0; ++k, rec = t[rec]) {
    if (!f(rec)) return;
  }
}

bool has_directive(i64 first, i64 second) {
  bool found = false;
  each_directive([&](i64 rec) {
    const i64 k = directive_of(directive_text(rec));
    found = k == first || k == second;
    return !found;
  });
  return found;
}

// Names of a table whose mark is 1, one blank after each.
void marked_names(std::string& text, TdbNameTable& names, i64 count, const i64* marks) {
  host::JoinedText out(text, " ");
  for (i64 k = 1; k <= count; ++k) {
    // Names are counted from 1 and marks from 0, hence k - 1. A name too long for the room left is
    // passed over, and a shorter one after it may still go in.
    if (marks[k - 1] == 1) out.add(host::given(names[k]));
  }
  out.close();
}

void empty_text(std::string& text) { host::JoinedText(text, " ").close(); }

i64 constituent_directive(std::string& text, i64 wanted) {
  const i64 head = tdbwrk[tdbh::kDefaultCommandHead];
  // Looks at the head record alone; a wanted directive further down the list gives an empty text.
  // From a directive "KEYWORD A B" the host gets "A B", everything after the first blank.
  if (tdbwrk[tdbh::kDefaultCommandCount] >= 1 && head > 0) {
    const std::string directive = directive_text(head);
    if (directive_of(directive) == wanted) {
      const std::size_t blank = directive.find(' ');
      const std::string rest =
          blank == std::string::npos ? std::string() : directive.substr(blank + 1);
      host::put(text, rest, true);
      return 1;
    }
  }
  empty_text(text);
  return 1;
}

// Whether the first blank of the text is at position 3, 4 or 5 (1-based),
// where it may end the word "US", "USE" or "USER".
bool blank_after_user_word(std::string_view text) {
  const std::size_t blank = text.find(' ');
  // Counted from 0, the blank is at 2 in "US X" and at 4 in "USER X". Without a blank, find gives
  // npos, which is above 4 and fails the test.
  return blank >= 2 && blank <= 4;
}

// Whether the text is "US", "USE" or "USER" and a blank: then the rest is
// a user's TDB file.
bool names_user_file(std::string_view text, std::string_view& path) {
  if (!blank_after_user_word(text)) return false;
  const std::size_t blank = text.find(' ');
  const std::string word = to_upper(text.substr(0, blank));
  if (word != "US" && word != "USE" && word != "USER") return false;
  std::string_view rest = text.substr(blank + 1);
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(' ')));
  path = rest.substr(0, std::min(rest.size(), kRequestWidth));
  return true;
}

// The request pasted into the SWITCH or APPEND line; none, with an error
// pending, when it cannot be sent.
std::optional<std::string> request_of(std::string_view database, std::string_view routine,
                                      bool length_check) {
  const std::string_view text = host::given(database);
  std::string_view path;
  if (names_user_file(text, path)) {
    // The path is opened as given: it may hold blanks (then quoted), but
    // nothing that would end the line or the quoted answer.
    if (path.find_first_of("\";!") != std::string_view::npos) {
      host::one_item(path, routine);
      return std::nullopt;
    }
    // The buffer is made wider than the path because cfpspn writes the absolute name back into it,
    // and that can be longer.
    std::string file = fixed_width(path, std::max<std::size_t>(512, path.size() + 1));
    cfpspn(file);
    file = trimmed(file);
    const bool quoted = file.find_first_of(" ,") != std::string::npos || file.front() == '@';
    return quoted ? concat({"USER \"", file, "\""}) : concat({"USER ", file});
  }
  // Only cfopda asks for this test; a longer request from cfapda is cut to 256 characters and then
  // checked.
  if (length_check && !blank_after_user_word(text) && text.size() > kRequestWidth) {
    st2err(31337, "cfopda", "INTERNAL STRING TO SHORT");
    return std::nullopt;
  }
  const std::string_view request = text.substr(0, std::min(text.size(), kRequestWidth));
  if (!host::one_item(request, routine)) return std::nullopt;
  return std::string(request);
}

i64 open_or_append(std::string_view database, std::string_view command, std::string_view routine,
                   bool length_check) {
  const std::optional<std::string> made = request_of(database, routine, length_check);
  // The pending error stays 31337, but the host gets 3717 as the result.
  if (!made) return fel1.code == 31337 ? 3717 : host::result();
  const std::string& request = *made;
  const std::string current = host::current_database(kDatabaseLine);
  if (error_pending()) return host::result();
  // Both sides are compared in upper case, so a request "fedat" matches a current FEDAT. The short
  // name is the first 8 characters of the identification.
  if (to_upper(trim_blanks(current.substr(0, kShortName))) == to_upper(request)) return 0;
  // The line keeps its case because the request may hold a file path, where case can matter.
  host::to_database(concat({command, request, " !;"}), " ", true, kDatabaseLine);
  return host::result();
}

}  // namespace

i64 cflida(TextList names, i64& count) {
  if (open_directory() != 0) return host::result();
  // The last entry of the table is the user entry: with a table count of 5, entries 1 to 4 are
  // written and count comes back as 5, where cflidi gives 4.
  for (i64 k = 1; k < tdbbo1.count; ++k) host::put_entry(names, k, tdbbo1.name_of(k));
  count = tdbbo1.count;
  return 0;
}

i64 cflidi(std::string& names, std::string& descriptions, std::string& paths, i64& count) {
  if (open_directory() != 0) return host::result();
  count = tdbbo1.count - 1;
  struct Column {
    std::string& text;
    std::size_t spare;
    std::string filled;
  };
  std::array<Column, 3> columns = {Column{names, 11, {}}, Column{descriptions, 83, {}},
                                   Column{paths, 259, {}}};
  for (i64 k = 1; k < tdbbo1.count; ++k) {
    const std::array<std::string, 3> items = {trimmed(tdbbo1.name_of(k)),
                                              trimmed(tdbbo1.description_of(k)),
                                              trimmed(tdbbo1.path_of(k))};
    for (std::size_t c = 0; c < columns.size(); ++c) {
      columns[c].filled += items[c];
      columns[c].filled += "\\\\";
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
      Column& column = columns[c];
      // The spare room is demanded after every database, the last one included. With three-letter
      // names the first column grows by 5 each time, so in a text of 30 the third database passes
      // (15 + 11 = 26) and the fourth fails (20 + 11 = 31).
      if (column.text.size() >= column.filled.size() + column.spare) continue;
      // On failure the host still gets what was collected so far, cut to its texts and without a
      // NUL.
      for (Column& each : columns) host::put(each.text, each.filled, false);
      st2err(1234, "CFLIDI", concat({"STRING ", std::to_string(c + 1), " TOO SHORT"}));
      count = 0;
      return 1234;
    }
  }
  for (Column& column : columns) host::put(column.text, column.filled, true);
  return 0;
}

i64 cfopda(std::string_view database) {
  return open_or_append(database, "SWITCH ", "CFOPDA", true);
}

i64 cfapda(std::string_view database) {
  return open_or_append(database, "APPEND ", "CFAPDA", false);
}

i64 cfgdbn(std::string& name) {
  // Makes the text an empty string first, so that the host finds a NUL at its start when no names
  // are kept.
  host::put(name, "", true);
  std::string names(256, ' ');
  gstdbg(names, host::rez());
  if (lens(names) > 0) host::put(name, host::given(names), true);
  return 0;
}

i64 cfdinflen() {
  const i64 head = tdbwrk[tdbh::kInformationHead];
  if (head <= 0 || tdbwrk[tdbh::kInformationCount] < 1) {
    return static_cast<i64>(kNoInformation.size());
  }
  return tdbwrk[head + tdbinfo::kLength];
}

i64 cfdinf(std::string& text) {
  Ws t = tdbwrk.ws();
  i64 rec = t[tdbh::kInformationHead];
  if (rec <= 0 || t[tdbh::kInformationCount] < 1) {
    host::put(text, kNoInformation, true);
    return 0;
  }
  for (i64 k = 1; k <= t[tdbh::kInformationCount] && rec > 0; ++k, rec = t[rec]) {
    if (t[rec + tdbinfo::kKind] != tdbinfo::kDatabaseInformation) continue;
    const i64 n =
        std::clamp<i64>(t[rec + tdbinfo::kLength], 0, static_cast<i64>(kInformationWidth));
    std::string record(static_cast<std::size_t>(n), ' ');
    loadc(n, t.at(rec + tdbinfo::kText), record);
    // Each matching record overwrites the one before it. When no record is of this kind, the text
    // stays as the host passed it.
    host::put(text, record, true);
  }
  return 0;
}

i64 cfgdel(std::string& text) {
  if (has_directive(kDefineElements, kRejectElements)) {
    marked_names(text, tdbnm1, tdbiii.elements, tdbpk2.element_marks.data());
  } else {
    empty_text(text);
  }
  return 1;
}

i64 cfgdssp(std::string& text) {
  if (has_directive(kDefineSpecies, kRejectSpecies)) {
    marked_names(text, tdbnm2, tdbiii.species, tdbpk2.species_marks.data());
  } else {
    empty_text(text);
  }
  return 1;
}

i64 cfgdsph(std::string& text) {
  if (tdbwrk[tdbh::kDefaultCommandCount] < 1 || tdbwrk[tdbh::kDefaultCommandHead] <= 0) return 0;
  host::JoinedText out(text, " ");
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    if (tdbpk1.phase(k) <= 0) continue;
    // Unlike marked_names, this stops at the first name that does not fit, so the host gets an
    // unbroken run of the phases kept, counted from the first.
    if (!out.add(host::given(tdbnm3[k]))) break;
  }
  out.close();
  return 1;
}

i64 cfgdsco(std::string& text) { return constituent_directive(text, kDefineConstituent); }

i64 cfgdrco(std::string& text) { return constituent_directive(text, kRejectConstituent); }

}  // namespace vn
