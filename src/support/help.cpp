// Help routines, module help files (HELP, INFORMATION, "?" at a question),
// the command history, the news file and sequential help files.
#include "support/help.hpp"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/inert_entries.hpp"
#include "support/line_editor.hpp"
#include "support/number_reading.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

NewsfBlock newsf;

namespace {

constexpr std::size_t kRecordChars = 80;
constexpr std::size_t kNameWidth = 512;
constexpr i64 kHistorySlots = 20;
// Read status of a record on a help unit that has no file open.
constexpr i64 kUnitNotOpen = 26;
// INFORMATION asks again until a blank answer; a bound keeps an input that
// never gives one from holding the console for ever.
constexpr int kMaxSubjectQuestions = 10000;

// The current help file (set by ngstfi) and the one last opened; nothing is
// open at start, which no file name equals.
std::string current_help(kNameWidth, ' ');
std::optional<std::string> open_help;

// Characters first..last (1-based) of a record, blank padded.
std::string columns(std::string_view rec, std::size_t first, std::size_t last) {
  return fixed_width(rec.size() >= first ? rec.substr(first - 1) : std::string_view(),
                     last - first + 1);
}

std::string trim_both(std::string_view s) {
  const std::string_view t = trim_blanks(s);
  const std::size_t b = t.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(t.substr(b));
}

// ---------------------------------------------------------------------------
// Records of the help file.

// Records are 80 bytes each; a file whose first record is followed by a
// line feed has one after every record.
long record_stride(std::FILE* fp) {
  if (::fseeko(fp, static_cast<off_t>(kRecordChars), SEEK_SET) != 0) return kRecordChars;
  const int c = std::fgetc(fp);
  return c == '\n' ? static_cast<long>(kRecordChars) + 1 : static_cast<long>(kRecordChars);
}

// Reads record r of the help file into rec (80 characters). Returns 0, or
// the read status: -1 past the end of the file, 26 when the help unit has
// no file open, the system's error number for a failed read.
i64 read_record(i64 r, std::string& rec) {
  std::FILE* fp = unit_stream(doc1.unit);
  if (fp == nullptr || !mlopen_unit_info(doc1.unit).direct) return kUnitNotOpen;
  if (r < 1) return -1;
  const long stride = record_stride(fp);
  if (::fseeko(fp, static_cast<off_t>(r - 1) * stride, SEEK_SET) != 0) return errno > 0 ? errno : -1;
  rec.assign(kRecordChars, ' ');
  const std::size_t got = std::fread(rec.data(), 1, kRecordChars, fp);
  if (got == 0) {
    if (std::ferror(fp)) {
      std::clearerr(fp);
      return errno > 0 ? errno : 5;
    }
    std::clearerr(fp);
    return -1;
  }
  std::clearerr(fp);
  for (char& ch : rec) {
    if (ch == '\n' || ch == '\r' || ch == '\0') ch = ' ';
  }
  return 0;
}

// A record shown as text: one blank, the record without trailing blanks.
void text_line(std::string_view rec) {
  output_line(concat({" ", trim_controls(rec)}));
}

// Writes `count` records from `first` on as text lines; false (with the
// status) when one cannot be read.
bool show_records(i64 first, i64 count, i64& status) {
  std::string rec;
  for (i64 r = first; r < first + count; ++r) {
    status = read_record(r, rec);
    if (status != 0) return false;
    text_line(rec);
  }
  return true;
}

// A message of the help code on the error unit (skipped below unit 1).
void help_message(std::string text) {
  if (error_unit() < 1) return;
  logtofileandfirelogevent(error_unit(), text);
}

void list_line(i64 unit, std::string_view text) {
  unit_write_line(unit, concat({" ", trim_blanks(text)}));
}

// ---------------------------------------------------------------------------
// filhlp.

void explain_question(std::string_view prompt, std::string_view rest) {
  std::string rec;
  if (read_record(1, rec) != 0) {
    help_message(list_directed({"FILE SYSTEM ERROR IN FILHLP"}));
    return;
  }
  i64 col = 1;
  i64 n = 0;
  getint(rec, col, n);
  if (error_pending()) {
    help_message(list_directed({"Error occurred on line ", col}));
    return;
  }

  const std::string wanted = trim_both(to_upper(fixed_width(prompt, 40)));
  i64 header = 2;
  i64 k = 0;
  bool found = false;
  for (i64 e = 1; e <= n; ++e) {
    if (read_record(header, rec) != 0) {
      help_message(list_directed({"FILE SYSTEM ERROR IN FILHLP"}));
      return;
    }
    col = 41;
    getint(rec, col, k);
    if (error_pending() || k < 0) {
      help_message(list_directed({"Error occurred on line ", col}));
      return;
    }
    if (same_text(to_upper(columns(rec, 1, 40)), doc2.text)) {
      found = true;
      break;
    }
    header += k + 1;
  }
  if (!found) {
    help_message(list_directed({"NO HELP FOR ", fixed_width(doc2.text, 40)}));
    return;
  }

  i64 item = 0;
  for (i64 i = 1; i <= k && item == 0; ++i) {
    if (read_record(header + i, rec) != 0) {
      help_message(list_directed({"FILE SYSTEM ERROR IN FILHLP"}));
      return;
    }
    const std::string text(trim_blanks(to_upper(columns(rec, 4, 40))));
    const std::size_t f = std::min(text.size(), wanted.size());
    if (text.compare(0, f, wanted, 0, f) == 0) item = header + i;
  }
  if (item == 0) {
    help_message(list_directed({"UNKNOWN QUESTION ", prompt}));
    return;
  }

  col = 51;
  i64 first = 0;
  i64 count = 0;
  getint(rec, col, first);
  if (!error_pending()) getint(rec, col, count);
  if (!error_pending() && rest.size() >= 2 && rest.substr(0, 2) == "??") {
    i64 c2 = col;
    i64 long_first = 0;
    i64 long_count = 0;
    getint(rec, c2, long_first);
    if (!error_pending()) getint(rec, c2, long_count);
    if (error_pending()) {
      reserr();
    } else {
      first = long_first;
      count = long_count;
    }
  }
  if (error_pending() || first < 1) {
    reserr();
    help_message(list_directed({"NO EXPLANATION AVAILABLE, LINE: ", col}));
    return;
  }
  output_line("");
  i64 status = 0;
  if (!show_records(first, count, status)) {
    help_message(list_directed({"FILE SYSTEM ERROR IN FILHLP"}));
    return;
  }
  output_line("");
}

// ---------------------------------------------------------------------------
// HELP listing.

void list_columns(const std::string* table, i64 count) {
  const i64 out = output_unit();
  if (count < 1) return;
  const i64 width = static_cast<i64>(table[0].size());
  i64 c = 80 / (width + 1);
  if (c * (width + 1) >= 80) --c;
  c = std::max<i64>(c, 1);

  std::vector<i64> order;
  if (count < 100) {
    std::vector<i64> sorted(static_cast<std::size_t>(count));
    ssort(table, count, sorted.data());
    for (i64 idx : sorted) {
      if (!trim_blanks(table[idx - 1]).empty()) order.push_back(idx);
    }
  } else {
    for (i64 j = 1; j <= count; ++j) order.push_back(j);
  }
  const i64 m = static_cast<i64>(order.size());
  const i64 rows = (m + c - 1) / c;
  constexpr i64 kPerLine = 10;
  for (i64 r = 1; r <= rows; ++r) {
    std::string rec;
    i64 on_line = 0;
    for (i64 j = 1; j <= c; ++j) {
      const i64 k = r + (j - 1) * rows;
      if (k > m) break;
      if (on_line == kPerLine) {
        unit_write_line(out, trim_blanks(rec));
        rec.clear();
        on_line = 0;
      }
      rec += ' ';
      rec += fixed_width(table[order[static_cast<std::size_t>(k - 1)] - 1],
                         static_cast<std::size_t>(width));
      ++on_line;
    }
    unit_write_line(out, trim_blanks(rec));
  }
  unit_flush(out);
}

// ---------------------------------------------------------------------------
// History.

void history_help() {
  const i64 out = output_unit();
  static const char* const kLines[] = {
      " History commands are useful when the same command  shall",
      " be executed several times. It is also possible to amend or correct",
      " a command before it is executed again.",
      "",
      " A history command always begins with an !",
      " !?    gives this help",
      " !!    gives a list of the history",
      " !<digit>      executes the command <digit> in the history list",
      " !<text>       executes the most recent command starting with <text>",
      " !*<digit> or !*<text> makes the command available for editing before execution",
      "",
      " NOTE the < > around digit and text should not be typed!",
  };
  for (const char* l : kLines) unit_write_line(out, l);
}

void history_list() {
  const i64 out = output_unit();
  if (ngh1.newest_slot <= 0) {
    list_line(out, "No history yet!");
    return;
  }
  auto show = [out](i64 number, i64 slot) {
    const std::string_view text = trim_blanks(ngh2.entry(slot));
    if (text.empty()) return;
    unit_write_line(out, fmt_i(number, 5) + "> " + std::string(text));
  };
  if (ngh1.earlier_entries > 0) {
    for (i64 k = ngh1.newest_slot + 1; k <= kHistorySlots; ++k)
      show(ngh1.earlier_entries - kHistorySlots + k, k);
  }
  for (i64 k = 1; k <= ngh1.newest_slot; ++k) show(ngh1.earlier_entries + k, k);
}

// The slot of the request at `start`, 0 (with the message written) when
// nothing is recalled.
i64 history_slot(std::string_view line, i64 start) {
  const i64 out = output_unit();
  const i64 total = ngh1.earlier_entries + ngh1.newest_slot;
  i64 p = start;
  i64 n = 0;
  getint(line, p, n);
  if (!error_pending()) {
    if (n >= -kHistorySlots && n <= -1) n = total + n + 1;
    if (n <= std::max<i64>(total - kHistorySlots, 0) || n > total) {
      list_line(out, "Number outside history");
      return 0;
    }
    return n % kHistorySlots == 0 ? kHistorySlots : n % kHistorySlots;
  }
  reserr();
  i64 from = start;
  eolch(line, from);
  if (char_at(line, from) == '+' || char_at(line, from) == '-') ++from;
  const i64 to = lens(line);
  const std::string key =
      from <= to ? std::string(line.substr(static_cast<std::size_t>(from - 1),
                                           static_cast<std::size_t>(to - from + 1)))
                 : std::string();
  if (key.empty()) {
    if (ngh1.newest_slot <= 0) {
      list_line(out, "No history yet!");
      return 0;
    }
    return ngh1.newest_slot;
  }
  // Only slots that hold entries of this history are searched, newest first.
  const i64 stored = std::min(total, kHistorySlots);
  for (i64 back = 0; back < stored; ++back) {
    const i64 s = (ngh1.newest_slot - 1 - back + 2 * kHistorySlots) % kHistorySlots + 1;
    if (std::string_view(ngh2.entry(s)).substr(0, key.size()) == key) return s;
  }
  list_line(out, "No matching command");
  return 0;
}

// ---------------------------------------------------------------------------
// News.

// Opens the news file on the list unit; false when it cannot be opened (the
// error is left set).
bool open_news(i64 unit) {
  mlopen(unit, newsf.text, "", 5, 1, 0);
  return !error_pending();
}

void no_more() {
  list_line(output_unit(), "No more");
  unit_flush(output_unit());
}

}  // namespace

// ---------------------------------------------------------------------------
// Help routines.

void filhlp(std::string_view prompt, std::string& rest) {
  ngopfi();
  if (!error_pending()) explain_question(prompt, rest);
  if (error_pending()) {
    const i64 code = fel1.code;
    reserr();
    help_message(list_directed({"ERROR ", code, " READING HELP FILE"}));
  }
}

void tophlp(std::string_view /*prompt*/, std::string& rest) {
  if (rest.size() >= 2) rest[1] = '!';
}

void nohelp(std::string_view /*prompt*/, std::string& /*rest*/) {}

void gd1hlp(std::string_view /*prompt*/, std::string& /*rest*/) {
  output_line(" Refer to help in post-processor \"SET-PLOT-FORMAT ?\"");
}

// ---------------------------------------------------------------------------
// Help files.

void ngstfi(std::string_view name) {
  // The console entries name their help file on every line handed to
  // them: the name is built again only when the folder or the file differ
  // from the last call's.
  static std::string last_folder;
  static std::string last_name;
  static std::string last_help;
  const std::string& whole = console_help_directory();
  const std::string_view folder =
      trim_blanks(std::string_view(whole).substr(0, std::min(whole.size(), kNameWidth)));
  if (folder == last_folder && name == last_name && current_help == last_help) return;
  current_help = fixed_width(std::string(folder) + std::string(trim_blanks(name)), kNameWidth);
  last_folder = folder;
  last_name = name;
  last_help = current_help;
}

void ngopfi() {
  // The file stays open until another one is named; a unit that was closed
  // meanwhile is opened again.
  if (open_help && *open_help == current_help && unit_is_open(doc1.unit)) return;
  open_help = current_help;
  // The file of the module before is let go first: when the new one cannot
  // be opened, no help must come from the old one.
  unit_close(doc1.unit);
  if (trim_blanks(current_help).empty()) {
    st2err(1001, "NGOPFI", "NO HELP FILE AVAILABLE");
    return;
  }
  mlopen(doc1.unit, current_help, "", 15, 1, 10);
}

void fildoc(std::string_view command) {
  ngopfi();
  if (error_pending()) return;
  const i64 out = output_unit();
  std::string rec;
  i64 status = read_record(1, rec);
  if (status != 0) {
    st2err(status, "FILDOC", "FILE SYSTEM ERROR");
    return;
  }
  i64 col = 1;
  i64 n = 0;
  getint(rec, col, n);
  if (error_pending()) return;
  const std::string word(trim_blanks(command));
  i64 header = 2;
  for (i64 e = 1; e <= n; ++e) {
    status = read_record(header, rec);
    if (status != 0) {
      st2err(status, "FILDOC", "FILE SYSTEM ERROR");
      return;
    }
    i64 k = 0;
    col = 41;
    getint(rec, col, k);
    if (error_pending()) return;
    if (k < 0) {
      st2err(-1, "FILDOC", "FILE SYSTEM ERROR");
      return;
    }
    bool exact = false;
    if (labbr(word, columns(rec, 1, 40), exact)) {
      // The description's first record and count follow k.
      i64 first = 0;
      i64 count = 0;
      getint(rec, col, first);
      if (!error_pending()) getint(rec, col, count);
      if (error_pending()) return;
      unit_write_line(out, "");
      if (!show_records(first, count, status)) {
        st2err(status, "FILDOC", "FILE SYSTEM ERROR");
        return;
      }
      unit_write_line(out, "");
    }
    header += k + 1;
  }
}

void nghelp(std::string& line, i64& pos, const std::string* table, i64 count) {
  const i64 out = output_unit();
  std::string answer(40, ' ');
  gparc("COMMAND: ", line, pos, 1, answer, "*", filhlp);
  if (error_pending()) return;
  if (answer[0] == '*') {
    list_columns(table, count);
    return;
  }
  i64 last = 0;
  i64 code = ncomp2(answer, table, count, last);
  if (code > 0) {
    // The help file is keyed by the table's name, which a module may keep
    // shorter than the full command a user types.
    fildoc(std::string(trim_blanks(table[code - 1])));
    return;
  }
  if (code == 0 || code < -count) {
    list_line(out, "NO MATCHING COMMAND, USE HELP *");
    return;
  }
  // Ambiguous: every command that the word abbreviates, one per line.
  i64 written = -code;
  list_line(out, table[written - 1]);
  while (written < count) {
    const i64 remaining = count - written;
    code = ncomp2(answer, table + written, remaining, last);
    if (code == 0 || code < -remaining) break;
    written += code > 0 ? code : -code;
    list_line(out, table[written - 1]);
  }
}

void filinf(std::string& line, i64& pos) {
  const i64 out = output_unit();
  ngopfi();
  std::string rec;
  i64 status = read_record(1, rec);
  if (status != 0) {
    help_message(list_directed({"FILE SYSTEM ERROR ", status}));
    return;
  }
  i64 col = 1;
  i64 n = 0;
  getint(rec, col, n);
  if (error_pending()) {
    reserr();
    help_message(list_directed({"Error occurred on line ", col}));
    return;
  }
  i64 header = 2;
  i64 k = 0;
  bool found = false;
  for (i64 e = 1; e <= n && !found; ++e) {
    status = read_record(header, rec);
    if (status != 0) {
      help_message(list_directed({"FILE SYSTEM ERROR ", status}));
      return;
    }
    col = 41;
    getint(rec, col, k);
    if (error_pending() || k < 0) {
      reserr();
      help_message(list_directed({"Error occurred on line ", col}));
      return;
    }
    if (same_text(columns(rec, 1, 40), doc2.text)) {
      found = true;
    } else {
      header += k + 1;
    }
  }
  if (!found || k == 0) {
    help_message(list_directed({"NO INFORMATION AVAILABLE"}));
    return;
  }

  bool first_time = true;
  for (int asked = 0; asked < kMaxSubjectQuestions; ++asked) {
    std::string answer(40, ' ');
    gparcd("WHICH SUBJECT ", line, pos, 1, answer, first_time ? "PURPOSE" : " ", filhlp);
    first_time = false;
    if (error_pending() || trim_blanks(answer).empty()) return;
    // The end of the input reads as "EXIT" and gives no blank answer.
    std::FILE* in = unit_stream(sgteio.input());
    if (same_text(answer, "EXIT") && in != nullptr && std::feof(in)) return;
    capson(answer);
    const std::string word(trim_blanks(answer));
    for (i64 i = 1; i <= k; ++i) {
      status = read_record(header + i, rec);
      if (status != 0) {
        help_message(list_directed({"FILE SYSTEM ERROR ", status}));
        return;
      }
      bool exact = false;
      if (!labbr(word, columns(rec, 4, 60), exact)) continue;
      i64 first = 0;
      i64 count = 0;
      col = 61;
      getint(rec, col, first);
      if (!error_pending()) getint(rec, col, count);
      if (error_pending()) {
        reserr();
        help_message(list_directed({"Error occurred on line ", col}));
        continue;
      }
      if (!show_records(first, count, status)) {
        help_message(list_directed({"FILE SYSTEM ERROR ", status}));
        return;
      }
      unit_write_line(out, "");
    }
    pos = static_cast<i64>(line.size());
  }
}

// ---------------------------------------------------------------------------
// History.

void nghist(std::string& line, i64& pos) {
  const char c = char_at(line, pos + 1);
  if (c == '?') {
    history_help();
    return;
  }
  if (c == '!') {
    history_list();
    return;
  }
  const bool edit = c == '*';
  i64 slot = history_slot(line, edit ? pos + 2 : pos + 1);
  if (slot == 0) return;
  copy_to_width(line, ngh2.entry(slot));
  if (edit) {
    if (ms27.line_editor == 1 && chkdvt()) {
      // The terminal editor hands back a key: line feed or Ctrl-N moves to
      // the next history slot, Ctrl-P to the previous one.
      for (;;) {
        i64 key = 0;
        i64 length = lens(line);
        em1(line, length, static_cast<i64>(line.size()), key);
        if (key == 10 || key == 14) {
          slot = slot % kHistorySlots + 1;
        } else if (key == 16) {
          slot = slot == 1 ? kHistorySlots : slot - 1;
        } else {
          break;
        }
        copy_to_width(line, ngh2.entry(slot));
      }
    } else {
      fooled(line);
    }
  }
  pos = 0;
}

// ---------------------------------------------------------------------------
// News.

void ngnews() {
  const i64 unit = next_file_unit();
  if (!open_news(unit)) return;
  std::string separator;
  if (!unit_read_line(unit, separator)) {
    no_more();
    unit_close(unit);
    return;
  }
  std::string line;
  for (;;) {
    if (!unit_read_line(unit, line)) {
      no_more();
      break;
    }
    if (same_text(line, separator)) {
      std::string reply(1, ' ');
      ngmore("<Press RETURN for more news, Q to quit>", reply, 0);
      if (reply[0] == 'Q' || reply[0] == 'q') break;
      continue;
    }
    text_line(line);
  }
  unit_close(unit);
}

void ngnwnw(std::string_view date) {
  const i64 unit = next_file_unit();
  if (!open_news(unit)) return;
  std::string separator;
  std::string newest;
  if (!unit_read_line(unit, separator) || !unit_read_line(unit, newest)) {
    no_more();
  } else if (fixed_width(date, 6) < fixed_width(newest, 6)) {
    output_line(" *** You should read the NEWS!");
    output_line("");
  }
  unit_close(unit);
}

void helpff(std::string_view command, std::string_view file_name, i64 unit) {
  const i64 file = next_file_unit();
  mlopen(file, file_name, "", 5, 1, 0);
  if (error_pending()) return;
  std::FILE* in = unit_stream(file);
  auto fail = [&](int number) {
    st2err(number > 0 ? number : -1, "HELPFF", "FILE SYSTEM ERROR");
    unit_close(file);
  };

  std::string line;
  char mark = 0;
  bool have = false;
  while ((have = unit_read_line(file, line))) {
    if (!line.empty() && static_cast<unsigned char>(line[0]) > 32) {
      mark = line[0];
      break;
    }
  }
  while (have) {
    if (line.empty() || line[0] != mark) {
      have = unit_read_line(file, line);
      continue;
    }
    line[0] = ' ';
    const std::string keyword = trim_both(line);
    bool matched = false;
    if (!keyword.empty()) {
      const std::string entry[1] = {keyword};
      i64 last = 0;
      matched = ncomp2(command, entry, 1, last) > 0;
    }
    if (!matched) {
      have = unit_read_line(file, line);
      continue;
    }
    // The section: its header and every line up to the next mark line.
    std::FILE* target = unit_stream(unit);
    do {
      unit_write_line(unit, concat({" ", trim_blanks(line)}));
      if (target != nullptr && std::ferror(target)) {
        fail(errno);
        return;
      }
      have = unit_read_line(file, line);
    } while (have && (line.empty() || line[0] != mark));
  }
  if (in != nullptr && std::ferror(in)) {
    fail(errno);
    return;
  }
  unit_close(file);
}

i64 lensc(std::string_view text) {
  i64 first = 0;
  i64 last = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) > 32) {
      if (first == 0) first = static_cast<i64>(i) + 1;
      last = static_cast<i64>(i) + 1;
    }
  }
  return first == 0 ? 0 : last - first + 1;
}

namespace detail {
void reset_help_files() {
  open_help.reset();
  current_help = std::string(kNameWidth, ' ');
  unit_close(doc1.unit);
}
}  // namespace detail

}  // namespace vn
