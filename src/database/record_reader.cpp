#include "database/record_reader.hpp"

#include <algorithm>

#include "database/database_tables.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/reused_text.hpp"
#include "support/run_modes.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/console_units.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kLineWidth = 160;
constexpr i64 kNormalWidth = 80;
// The longest DATABASE_INFORMATION text listed.
constexpr i64 kInformationTextLength = 18000;

i64 size_of(std::string_view s) { return static_cast<i64>(s.size()); }

// The last non-blank position (1-based) of text(1:upto), 0 when none.
i64 last_non_blank(std::string_view text, i64 upto) {
  for (i64 k = std::min(upto, size_of(text)); k >= 1; --k) {
    if (static_cast<unsigned char>(text[static_cast<std::size_t>(k - 1)]) > 32) return k;
  }
  return 0;
}

void blank_from(std::string& text, i64 from) {
  if (from < 1) from = 1;
  if (from > size_of(text)) return;
  std::fill(text.begin() + (from - 1), text.end(), ' ');
}

bool is_comment(std::string_view line) {
  const std::size_t k = line.find_first_not_of(' ');
  return k != std::string_view::npos && line[k] == '$';
}

// The message and error of a record that does not fit the buffer: e is the
// position that the record would need.
void refuse_record(std::string& buffer, i64 e, std::string_view last_line, i64& end) {
  const i64 out = output_unit();
  write_list(out, {" *** Error reading database, keyword with more than", e, " characters"});
  unit_write_line(out, " Last line read:");
  unit_write_line(out, last_line.substr(0, std::min<std::size_t>(72, last_line.size())));
  const std::string_view mark = "TOO LONG LINE ...";
  buffer.replace(0, std::min<std::size_t>(mark.size(), buffer.size()), mark.substr(0, std::min<std::size_t>(mark.size(), buffer.size())));
  end = 0;
  st1err(1000, "TDB", std::string_view(buffer).substr(0, std::min<std::size_t>(72, buffer.size())));
}

// The record reader. Before each line the characters 1..p-1 hold what this
// call wrote; the record's end blanks the rest of the buffer, and the end of
// the file the whole buffer, so that only a refused record shows what the
// buffer held before. With blank_rest, a refused record has the rest
// blanked as well, as if the buffer had been blank at the start.
void read_record(i64 unit, std::string& buffer, i64& lines_read, i64& end, i64 long_lines,
                 bool blank_rest) {
  const auto refuse = [&](i64 p, i64 e, std::string_view last_line) {
    if (blank_rest) blank_from(buffer, p);
    refuse_record(buffer, e, last_line, end);
  };
  const i64 width = long_lines != 0 ? kLineWidth : kNormalWidth;
  const i64 size = size_of(buffer);
  const i64 out = output_unit();
  i64 p = 1;
  i64 e = width;
  // The line and its copy keep their storage from record to record: a
  // database is read line by line, thousands of them.
  ReusedText kept_last_line(0);
  ReusedText kept_line(0);
  std::string& last_line = kept_last_line.text();
  std::string& line = kept_line.text();
  for (;;) {
    if (e > size) {
      refuse(p, e, last_line);
      return;
    }
    for (;;) {
      if (!unit_read_line(unit, line)) {
        std::fill(buffer.begin(), buffer.end(), ' ');
        const std::string_view eof = "ENDOFFILE";
        buffer.replace(0, std::min(eof.size(), buffer.size()), eof.substr(0, std::min(eof.size(), buffer.size())));
        end = -4;
        return;
      }
      ++tdblno.lines;
      // Tabs, carriage returns and other control codes read as blanks.
      for (char& c : line) {
        if (static_cast<unsigned char>(c) < 32) c = ' ';
      }
      // A comment line is passed over whole, however long it is.
      if (is_comment(line)) {
        last_line = line;
        continue;
      }
      // What follows the "!" that ends a record is no part of it (a "$"
      // comment there is common): only the record's own text counts.
      const std::size_t bang = line.find('!');
      const i64 record_end = bang == std::string::npos ? size_of(line) : static_cast<i64>(bang) + 1;
      if (long_lines == 0 && last_non_blank(line, record_end) > kNormalWidth) {
        const std::string warning = "Line longer than 80 character in database, starting with";
        unit_write_line(out, warning);
        unit_write_line(out, line);
        if (is_vndll()) {
          const std::string host = warning + " " + std::string(trim_blanks(line));
          const i64 code = 801;
          cfpmsg(&code, host.c_str(), size_of(host));
        }
      }
      last_line = line;
      break;
    }
    // A line longer than the window is kept whole (real databases write
    // records past column 80, the "!" among them); the window grows to the
    // line's last non-blank character.
    const i64 used = std::max(width, last_non_blank(line, size_of(line)));
    line.resize(static_cast<std::size_t>(used), ' ');
    e = p + used - 1;
    if (e > size) {
      refuse(p, e, last_line);
      return;
    }
    buffer.replace(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(used), line);
    ++lines_read;
    const std::size_t bang = std::string_view(buffer).substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(used)).find('!');
    if (bang != std::string_view::npos) {
      const i64 q = p + static_cast<i64>(bang);
      end = q + 1;
      blank_from(buffer, q);
      return;
    }
    const i64 last = last_non_blank(buffer, e);
    const i64 next = last + 1 + std::max<i64>(0, tdbnl.blanks);
    for (i64 k = last + 1; k < next && k <= size; ++k) buffer[static_cast<std::size_t>(k - 1)] = ' ';
    p = next;
    e = p + width - 1;
  }
}

}  // namespace

void tdbrrc(i64 unit, std::string& buffer, i64& lines_read, i64& end, i64 long_lines) {
  read_record(unit, buffer, lines_read, end, long_lines, false);
}

void read_record_into_blanks(i64 unit, std::string& buffer, i64& lines_read, i64& end,
                             i64 long_lines) {
  read_record(unit, buffer, lines_read, end, long_lines, true);
}

i64 ncompe(std::string_view name, const std::string* table, i64 first, i64 last, i64 length,
           i64 flag) {
  const auto l = static_cast<std::size_t>(std::max<i64>(0, length));
  auto char_at = [](std::string_view s, std::size_t k) { return k < s.size() ? s[k] : ' '; };
  const i64 name_length = lens(name);
  i64 candidates = 0;
  i64 remembered = 0;
  for (i64 i = first; i <= last; ++i) {
    const std::string_view entry = table[i - 1];
    bool equal = true;
    for (std::size_t k = 0; k < l && equal; ++k) equal = char_at(entry, k) == char_at(name, k);
    if (!equal) continue;
    const i64 entry_length = lens(entry);
    if (entry_length == name_length) return i;
    if ((flag & 1) == 0) continue;
    if (entry_length >= 2 && entry[static_cast<std::size_t>(entry_length - 2)] == ':' &&
        same_text(entry.substr(0, static_cast<std::size_t>(entry_length - 2)),
                  name.substr(0, static_cast<std::size_t>(name_length)))) {
      return i;
    }
    ++candidates;
    remembered = i;
  }
  if (candidates > 1) return -(last + 1);
  return remembered;
}

void tdbwdi(i64 unit, i64 kind, std::string_view description, Ws w) {
  if (kind == 1) {
    unit_write_line(unit, "Current database: " + std::string(trim_blanks(description)));
    unit_write_line(unit, "");
  }
  if (w[tdbh::kInformationHead] <= 0) {
    unit_write_line(unit, "This database does not support the DATABASE_INFORMATION command");
    return;
  }
  for (const i64 record : chain_at_most(w, w[tdbh::kInformationHead], kTdbWorkSize)) {
    if (w[record + tdbinfo::kKind] == kind) {
      const i64 n = std::clamp<i64>(w[record + tdbinfo::kLength], 0, kInformationTextLength);
      awrice(unit, 1, 1, 78, '\'', loadc(n, w.at(record + tdbinfo::kText)));
    }
  }
}

}  // namespace vn
