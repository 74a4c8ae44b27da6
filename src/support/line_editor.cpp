// The command-driven line editor and the help texts of the editor modes.
#include "support/line_editor.hpp"

#include <algorithm>
#include <string>

#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/inert_entries.hpp"
#include "support/number_reading.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr std::size_t kMaxLine = 500;
constexpr std::size_t kCommandWidth = 80;
// The EMACS-like editor is handed lines of at most this many characters.
constexpr i64 kEditorLineLimit = 75;
constexpr i64 kEditorWidth = 79;

// The line as it was when editing began, the line before the last change
// (the R command) and the previous editor command line (the Z command).
// They survive between calls.
std::string entry_copy(kMaxLine, ' ');
std::string backup_copy(kMaxLine, ' ');
std::string previous_command(kCommandWidth, ' ');

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

void message(const std::string& text) { output_line(list_directed({text})); }

class Editor {
 public:
  explicit Editor(std::string& text) : text_(text) {}

  i64 cursor() const { return cursor_; }
  void set_cursor(i64 c) { cursor_ = c; }
  // Length of the text without trailing blanks.
  i64 length() const { return lens(text_); }
  i64 width() const { return static_cast<i64>(text_.size()); }
  char under_cursor() const {
    return cursor_ <= width() ? text_[static_cast<std::size_t>(cursor_ - 1)] : ' ';
  }

  // The line with the character under the cursor shown as "_".
  void show() const {
    std::string shown = text_.substr(0, static_cast<std::size_t>(std::max(length(), cursor_ - 1)));
    if (cursor_ <= static_cast<i64>(shown.size())) {
      shown[static_cast<std::size_t>(cursor_ - 1)] = '_';
    } else {
      shown.push_back('_');
    }
    wrice(output_unit(), 80, shown);
  }

  // Works the editor command line from position `start`. Returns true when
  // the E command ends editing.
  bool run(std::string_view cmd, i64 start) {
    const i64 n = static_cast<i64>(cmd.size());
    auto at = [&](i64 k) { return k >= 1 && k <= n ? cmd[static_cast<std::size_t>(k - 1)] : ' '; };
    i64 k = start;
    for (;;) {
      while (k <= n && at(k) == ' ') ++k;
      if (k > n) return false;
      i64 count = 1;
      const char c = at(k);
      if ((c == '-' || c == '+') && !is_digit(at(k + 1))) {
        count = c == '-' ? -1 : 1;
        ++k;
      } else if (is_digit(c) || c == '-' || c == '+') {
        getint(cmd, k, count);
        if (error_pending()) {
          reserr();
          ignored(k);
          return false;
        }
      }
      while (k <= n && at(k) == ' ') ++k;
      if (k > n) return false;
      const i64 place = k;
      const char letter = upper(at(k));
      ++k;
      switch (letter) {
        case 'A':
          cursor_ = count < 0 ? 1 : length() + 1;
          break;
        case 'D':
          erase(count);
          break;
        case 'E':
          return true;
        case 'F': {
          if (count < 1) return fail("ILLEGAL WITH NEGATIVE OCCURENCY COUNTER IN FIND", place);
          std::string target;
          if (!until_terminator(cmd, k, target)) {
            return fail("TERMINATOR MISSING AFTER SEARCH COMMAND", place);
          }
          if (!find(target, count)) return fail("SEARCH FOR " + target + " FAILED", place);
          break;
        }
        case '?': {
          std::string rest;
          folhlp("", rest);
          return false;
        }
        case 'I': {
          std::string insertion;
          if (!until_terminator(cmd, k, insertion)) {
            if (!insert_to_end()) return false;
            insertion = std::string(trim_blanks(cmd.substr(static_cast<std::size_t>(k - 1))));
            k = n + 1;
          }
          if (!insert(insertion)) return fail("TOO LONG INSERT STRING", place);
          break;
        }
        case 'M':
          cursor_ = std::clamp<i64>(cursor_ + count, 1, length() + 1);
          break;
        case 'R':
        case 'Z':
          break;
        case 'S': {
          if (count != 1) return fail("ILLEGAL WITH NUMBER IN FRONT OF SUBSTITUTE", place);
          std::string old_text;
          std::string new_text;
          if (!until_terminator(cmd, k, old_text) || !until_terminator(cmd, k, new_text)) {
            return fail("TERMINATOR MISSING AFTER SEARCH COMMAND", place);
          }
          const std::size_t found =
              old_text.empty() ? std::string::npos
                               : text_.find(old_text, static_cast<std::size_t>(cursor_ - 1));
          if (found == std::string::npos || static_cast<i64>(found) >= length()) {
            return fail("SEARCH FOR " + old_text + " FAILED", place);
          }
          // The old text may reach into the blanks after the line, so the
          // room is measured on the line with the old text taken out; the
          // line is changed only when the new text fits.
          std::string rest = text_;
          rest.erase(found, old_text.size());
          if (lens(rest) + static_cast<i64>(new_text.size()) > width()) {
            return fail("TOO LONG INSERT STRING", place);
          }
          cursor_ = static_cast<i64>(found) + 1;
          erase(static_cast<i64>(old_text.size()));
          insert(new_text);
          break;
        }
        case 'T':
          show();
          break;
        default:
          message("UNRECOGNIZED COMMAND " + std::string(1, at(place)) + " IN POSITION " +
                  fmt_i(place, 3));
          ignored(place);
          return false;
      }
    }
  }

 private:
  static void ignored(i64 place) {
    message("COMMAND LINE IGNORED AFTER POSITION " + fmt_i(place, 3));
  }
  static bool fail(const std::string& text, i64 place) {
    message(text);
    ignored(place);
    return false;
  }

  // The text from k up to the next "@"; k moves past the "@". False when
  // there is no "@".
  static bool until_terminator(std::string_view cmd, i64& k, std::string& out) {
    const std::size_t from = static_cast<std::size_t>(k - 1);
    if (from > cmd.size()) return false;
    const std::size_t end = cmd.find('@', from);
    if (end == std::string_view::npos) return false;
    out = std::string(cmd.substr(from, end - from));
    k = static_cast<i64>(end) + 2;
    return true;
  }

  // Asks whether an insertion without terminator takes the rest of the
  // editor command line.
  static bool insert_to_end() {
    std::string line(kCommandWidth, ' ');
    i64 pos = static_cast<i64>(line.size());
    std::string answer(1, ' ');
    gparcd("TERMINATOR MISSING, INSERT TO LAST CHARACTER?", line, pos, 1, answer, "Y", nohelp);
    if (error_pending()) {
      reserr();
      return false;
    }
    return yeschk(answer);
  }

  void erase(i64 count) {
    if (count > 0) {
      const i64 from = cursor_ - 1;
      const i64 m = std::min(count, width() - from);
      if (m <= 0) return;
      text_.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(m));
      text_.append(static_cast<std::size_t>(m), ' ');
    } else if (count < 0) {
      const i64 m = std::min(-count, cursor_ - 1);
      if (m <= 0) return;
      text_.erase(static_cast<std::size_t>(cursor_ - 1 - m), static_cast<std::size_t>(m));
      text_.append(static_cast<std::size_t>(m), ' ');
      cursor_ -= m;
    }
  }

  bool insert(const std::string& s) {
    if (length() + static_cast<i64>(s.size()) > width()) return false;
    const std::size_t w = text_.size();
    text_.insert(static_cast<std::size_t>(cursor_ - 1), s);
    text_.resize(w);
    cursor_ += static_cast<i64>(s.size());
    return true;
  }

  // The count-th occurrence of s after the cursor.
  bool find(const std::string& s, i64 count) {
    if (s.empty()) return false;
    const std::string_view region(text_.data(), static_cast<std::size_t>(length()));
    std::size_t from = static_cast<std::size_t>(cursor_);
    std::size_t found = std::string_view::npos;
    for (i64 i = 0; i < count; ++i) {
      found = from <= region.size() ? region.find(s, from) : std::string_view::npos;
      if (found == std::string_view::npos) return false;
      from = found + 1;
    }
    cursor_ = static_cast<i64>(found) + 1;
    return true;
  }

  std::string& text_;
  i64 cursor_ = 1;
};

}  // namespace

void fooled(std::string& line) {
  const std::size_t width = std::min(line.size(), kMaxLine);
  std::string text = line.substr(0, width);
  auto give_back = [&] { line.replace(0, width, text); };

  if (ms27.line_editor == 1 && chkdvt() && lens(text) <= kEditorLineLimit) {
    // The EMACS-like editor hooks leave the line and its length as they are
    // and hand back no key; editing then goes on with the commands below, as
    // after a line feed.
    output_line("");
    em1br();
    i64 length = lens(text);
    i64 key = 10;
    em1(text, length, std::min<i64>(kEditorWidth, static_cast<i64>(width)), key);
    length = std::clamp<i64>(length, 0, static_cast<i64>(width));
    std::fill(text.begin() + length, text.end(), ' ');
    if (key != 10 && key != 14) {
      give_back();
      return;
    }
  }

  entry_copy = fixed_width(text, kMaxLine);
  backup_copy = entry_copy;
  Editor editor(text);
  bool changed = false;
  for (;;) {
    const std::string prompt =
        fmt_i(editor.cursor(), 3) + ":" + std::string(1, editor.under_cursor()) + ":>";
    std::string cmd_line(kCommandWidth, ' ');
    i64 pos = static_cast<i64>(cmd_line.size());
    std::string answer(kCommandWidth, ' ');
    gparc(prompt, cmd_line, pos, 5, answer, " ", folhlp);
    if (error_pending()) {
      // Nothing more can be read: the line keeps the changes made so far.
      give_back();
      return;
    }
    std::string cmd(trim_blanks(answer));
    if (cmd.empty()) {
      editor.show();
      continue;
    }
    if (upper(cmd[0]) == 'Z') {
      cmd = std::string(trim_blanks(previous_command));
      if (cmd.empty()) continue;
    }
    const std::string before = text;
    i64 start = 1;
    if (upper(cmd[0]) == 'R') {
      text = fixed_width(backup_copy, width);
      backup_copy = entry_copy;
      editor.set_cursor(1);
      start = 2;
    } else if (changed) {
      backup_copy = fixed_width(text, kMaxLine);
    }
    previous_command = fixed_width(cmd, kCommandWidth);
    const bool done = editor.run(cmd, start);
    changed = text != before;
    if (done) {
      give_back();
      return;
    }
  }
}

void folhlp(std::string_view /*prompt*/, std::string& /*rest*/) {
  static const char* const kLines[] = {
      " The prompt consists of",
      " <current position in string>:<character at that position>:",
      "",
      " \"CP\"  is current position in string, marked by _",
      " #     means number of",
      " @     is terminator",
      "",
      " Help                                        ?",
      " Move CP to last or first character   <+/->  A",
      " Delete characters from CP   <+-#characters> D",
      " Exit                                        E",
      " Find                         <#occurencies> F<string>@",
      " Insert                                      I<string>@",
      " Move                         <+-#positions> M",
      " Restore string                              R",
      " Substitute                                  S<OLD>@<NEW>@",
      " Type string (also empty line)               T",
  };
  for (const char* l : kLines) output_line(l);
}

void em1ml() {
  output_line(" To abort the program you must type ESC twice!");
  output_line("");
  output_line("");
}

void em1foh() {
  output_line(" If you want to extend the line to more than 80 characters type");
  output_line(" CTRL-N or LINE FEED. This will enter a simple character editor.");
  for (int i = 0; i < 3; ++i) output_line("");
}

}  // namespace vn
