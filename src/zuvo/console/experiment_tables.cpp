/*
 * Turns a table block into ordinary command lines by replaying a stored head once for each row of
 * values. qstabh reads the head up to TABLE_VALUES and turns the table switch on; while it is on,
 * next_experiment_line calls qstabx instead of reading the file itself. qstabx reads and splits a
 * new row whenever the head has been used up, then hands out one head line per call, with parsbs
 * filling in the references. Both work on the single TableReader behind reader(), so qstabx may
 * only be called after a qstabh that ended at TABLE_VALUES.
 */
#include "zuvo/console/experiment_tables.hpp"

#include <cerrno>
#include <cstdio>

#include <algorithm>
#include <array>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/number_reading.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

// Shared counters: qstabh sets lines_read back to 0 and rawinl raises it, while nothing here
// resets lines_written.
Raw1Block raw1;

// The stream of a unit that failed to read had a read error (not its end).
bool read_failed(i64 unit) {
  std::FILE* fp = unit_stream(unit);
  // A unit without a stream counts as a read failure too, so it gives ERROR READING and not END OF
  // FILE.
  return fp == nullptr || std::ferror(fp) != 0;
}

bool rawinl(i64 unit, std::string& line) {
  std::string record;
  if (!unit_read_line(unit, record)) {
    if (read_failed(unit)) {
      // A failure on the first line still reports as an error.
      st1err(raw1.lines_read > 0 ? raw1.lines_read : 1, "RAWINL", "ERROR READING");
      return false;
    }
    write_list(output_unit(), {"END OF FILE, LAST LINE READ IS ", raw1.lines_read});
    st2err(1, "RAWINL", "END OF FILE");
    return false;
  }
  // Each tab becomes one blank, because first_word and split_row look for blanks only.
  std::replace(record.begin(), record.end(), '\t', ' ');
  line = fixed_width(record, line.empty() ? 132 : line.size());
  raw1.lines_read += 1;
  return true;
}

void rawol(i64 unit, std::string_view line) {
  std::FILE* fp = unit_stream(unit);
  const std::string_view text = line.substr(0, static_cast<std::size_t>(lens(line)));
  // Cleared first so that a value left by an earlier call is not taken for this failure; 1 is
  // reported when the system sets none.
  errno = 0;
  const bool written = fp != nullptr && std::fwrite(text.data(), 1, text.size(), fp) == text.size() &&
                       std::fputc('\n', fp) != EOF;
  if (!written) {
    st2err(errno != 0 ? errno : 1, "RAWOL", "ERROR WRITING");
    return;
  }
  raw1.lines_written += 1;
}

namespace {

constexpr std::size_t kHeadLines = 80;
constexpr std::size_t kHeadWidth = 80;
constexpr std::size_t kColumns = 15;
constexpr std::size_t kColumnWidth = 24;
constexpr std::size_t kRowWidth = 132;
constexpr i64 kLastRowColumn = 131;

// State of the one table being read, kept between calls because each qstabx call delivers a single
// line.
struct TableReader {
  std::string sequence = "    ";
  std::vector<std::string> head;
  // Head lines already handed out for the current row; when it reaches head.size() the next call
  // reads a new row.
  std::size_t delivered = 0;
  // Kept from row to row, since a double quote item relies on the column's earlier value still
  // being here.
  std::array<std::string, kColumns> values{};
  std::array<std::size_t, kColumns> lengths{};
  std::size_t columns = 0;
  // Set by qstabh and cleared by the first qstabx call, which must read a row before any head line
  // can go out.
  bool values_next = false;
  std::string buffer = std::string(kRowWidth, ' ');
};

TableReader& reader() {
  static TableReader r;
  return r;
}

void message(std::initializer_list<FmtArg> items) { write_list(output_unit(), items); }

// The next line that is neither empty nor a comment, in upper case.
bool next_line(i64 unit, std::string& line) {
  for (;;) {
    // Lines skipped here are still counted by rawinl, so line numbers stay those of the file.
    if (!rawinl(unit, line)) return false;
    line = to_upper(line);
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line[first] != '$') return true;
  }
}

// The first word of a line, without a final ";".
std::string first_word(std::string_view line) {
  // On a blank line the search gives npos; the minimum turns that into an empty text instead of an
  // out-of-range substr.
  const std::string_view text = trim_blanks(line.substr(std::min(line.size(), line.find_first_not_of(' '))));
  std::string word(text.substr(0, text.find(' ')));
  if (!word.empty() && word.back() == ';') word.pop_back();
  return word;
}

bool abbreviates(std::string_view word, std::string_view name) {
  bool exact = false;
  return !word.empty() && labbr(word, name, exact);
}

// The head line with its references filled in, blank padded into `out`;
// false (and an error) when a reference is wrong.
bool parsbs(std::string_view head, std::string& out) {
  TableReader& r = reader();
  std::string result;
  std::size_t p = 0;
  while (p < head.size()) {
    const std::size_t at = head.find('@', p);
    if (at == std::string_view::npos) {
      result += head.substr(p);
      break;
    }
    result += head.substr(p, at - p);
    if (at + 1 < head.size() && head[at + 1] == '@') {
      // The current number is put in before the sequence steps on, so a second "@@" gets the next
      // number even within the same row.
      result += r.sequence;
      incseq(r.sequence);
      p = at + 2;
      continue;
    }
    // getint counts positions from 1: for "@" at index 5 the number starts at index 6, which is
    // position 7. The step back to an index follows after the checks.
    i64 pos = static_cast<i64>(at) + 2;
    i64 n = 0;
    getint(head, pos, n);
    if (error_pending()) {
      // getint's own error is cleared so that the table error takes its place.
      reserr();
      st2err(7777, "PARSBS", "TABLE REFERENCE NOT FOLLOWED BY NUMBER ");
      return false;
    }
    if (n < 1 || n > static_cast<i64>(kColumns)) {
      st2err(7777, "PARSBS", "NO SUCH TABLE COLUMN");
      return false;
    }
    const std::size_t k = static_cast<std::size_t>(n - 1);
    result += r.values[k].substr(0, std::min(r.lengths[k], r.values[k].size()));
    p = static_cast<std::size_t>(pos - 1);
  }
  copy_to_width(out, std::string_view(result).substr(0, std::min(result.size(), kHeadWidth)));
  return true;
}

// Splits a row into its column values; the number of items, or -1 (and an
// error) when there are more than the reader keeps.
i64 split_row(const std::string& row, i64 line_number) {
  TableReader& r = reader();
  std::size_t count = 0;
  std::size_t p = 0;
  for (;;) {
    p = row.find_first_not_of(' ', p);
    // An item that begins with a comma ends the row; whatever follows it is ignored.
    if (p == std::string::npos || row[p] == ',') break;
    std::size_t end = row.find(' ', p);
    if (end == std::string::npos) end = row.size();
    const std::string item = row.substr(p, end - p);
    if (count == kColumns) {
      st2err(line_number, "PARSBS", "TOO MANY COLUMNS");
      return -1;
    }
    std::string value = item;
    std::size_t length = item.size();
    std::size_t resume = end;
    if (item[0] == '@') {
      value = item.substr(1, 1);
      length = value.size();
    } else if (item[0] == '\'') {
      const std::size_t second = item.find('\'', 1);
      const std::size_t later = row.find('\'', end);
      if (second != std::string::npos) {
        value = item.substr(1, second - 1);
        length = value.size();
      } else if (later != std::string::npos) {
        // The quoted text runs past the first blank. For "'FCC A1' 5" the item is "'FCC", end is 4
        // and later is 7, giving "FCC" + " A1"; reading resumes at 9, past the quote and the blank
        // after it.
        value = item.substr(1) + row.substr(end, later - end);
        length = value.size();
        resume = later + 2;
      } else {
        value = item.substr(1);
        length = value.size();
      }
    }
    // For a double quote the stored value stays as it is, but the column is still counted below.
    if (item[0] != '"') {
      r.values[count] = value.substr(0, std::min(value.size(), kColumnWidth));
      r.lengths[count] = std::min(length, kColumnWidth);
    }
    ++count;
    p = resume;
    if (static_cast<i64>(p) > kLastRowColumn) break;
  }
  return static_cast<i64>(count);
}

}  // namespace

void qstabh(Ws units, std::string& line, i64& line_counter, bool& table_switch) {
  TableReader& r = reader();
  r.values_next = false;
  r.delivered = 0;
  r.head.clear();
  raw1.lines_read = 0;
  table_switch = false;

  // The sequence of equilibrium numbers: the number after the command.
  const std::size_t first = line.find_first_not_of(' ');
  const std::size_t blank = first == std::string::npos ? std::string::npos : line.find(' ', first);
  i64 start = 0;
  if (blank != std::string::npos) {
    i64 pos = static_cast<i64>(blank) + 1;
    KeepPendingError keep;
    getint(line, pos, start);
    if (error_pending()) start = 0;
    reserr();
  }
  // A start of 12 becomes "  12" and then "0012". Without a usable number the sequence carries on
  // from the previous table; a blank last character means it was never set, and only then does
  // 5000 apply.
  if (start > 0 && start <= 9999) {
    r.sequence = fmt_i(start, 4);
  } else if (r.sequence[3] == ' ') {
    r.sequence = "5000";
  }
  std::replace(r.sequence.begin(), r.sequence.end(), ' ', '0');

  const i64 unit = units[1];
  std::string text;
  for (;;) {
    if (!next_line(unit, text)) return;
    if (abbreviates(first_word(text), "CREATE_NEW_EQUILIBRIUM")) break;
    // lines_read began at 0 with this head, so the sum is the line's number in the file;
    // line_counter itself is raised only on leaving.
    message({"LINE ", line_counter + raw1.lines_read, " IGNORED"});
  }
  r.head.push_back(fixed_width(text, kHeadWidth));
  for (;;) {
    if (!next_line(unit, text)) return;
    const std::string word = first_word(text);
    for (const char* end : {"CREATE_NEW_EQUILIBRIUM", "TABLE_HEAD", "END", "SAVE_BLOCK"}) {
      if (abbreviates(word, end)) {
        line_counter += raw1.lines_read;
        st2err(7778, "QSTABH", "SECOND EQUIL BEFORE TABLE VALUES");
        return;
      }
    }
    if (abbreviates(word, "TABLE_VALUES")) {
      line_counter += raw1.lines_read;
      table_switch = true;
      r.values_next = true;
      return;
    }
    // Tested after TABLE_VALUES, so a head of exactly 80 lines is accepted and the 81st line
    // fails.
    if (r.head.size() == kHeadLines) {
      // A head that does not fit ends the reading of the file, not the
      // program.
      line_counter += raw1.lines_read;
      st2err(7779, "QSTABH", "TOO MANY LINES AFTER A NEW_EQUIL");
      return;
    }
    r.head.push_back(fixed_width(text, kHeadWidth));
  }
}

void qstabx(Ws units, std::string& line, i64& line_counter, bool& table_switch) {
  TableReader& r = reader();
  if (r.values_next) {
    r.values_next = false;
    // Zero means no row seen yet; the first row then sets the number of columns the later rows
    // must match.
    r.columns = 0;
  } else if (r.delivered < r.head.size()) {
    r.delivered += 1;
    if (!parsbs(r.head[r.delivered - 1], line)) table_switch = false;
    return;
  }
  std::string row;
  for (;;) {
    if (!rawinl(units[1], r.buffer)) {
      copy_to_width(line, r.buffer);
      table_switch = false;
      return;
    }
    line_counter += 1;
    row = to_upper(r.buffer);
    const std::string_view text = trim_blanks(row);
    const std::size_t first = row.find_first_not_of(' ');
    if (first == std::string::npos || row[first] == '$') continue;
    const std::string_view item = text.substr(first);
    for (const char* end : {"CREATE_NEW_EQUILIBRIUM", "TABLE_HEAD", "TABLE_END", "END", "SAVE"}) {
      if (item == end) {
        table_switch = false;
        // The other end words go out as commands, while TABLE_END gives a blank line, which
        // next_experiment_line skips before it turns to the file.
        copy_to_width(line, item == "TABLE_END" ? std::string_view() : item);
        return;
      }
    }
    const i64 count = split_row(row, line_counter);
    if (count < 0) {
      table_switch = false;
      return;
    }
    // Blank rows were passed over above, so this is a row whose first item begins with a comma.
    if (count == 0) {
      message({"TABLE LINE ", line_counter, " EMPTY"});
      continue;
    }
    if (r.columns == 0) {
      r.columns = static_cast<std::size_t>(count);
    } else if (r.columns != static_cast<std::size_t>(count)) {
      st2err(line_counter, "PARSBS", "NOT THE SAME NUMBER OF COLUMNS");
      table_switch = false;
      return;
    }
    break;
  }
  r.delivered = 1;
  if (!parsbs(r.head[0], line)) table_switch = false;
}

}  // namespace vn
