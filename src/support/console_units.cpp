#include "support/console_units.hpp"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

Allbl1Block allbl1;
Allbl2Block allbl2;
Allbl3Block allbl3;

Ngem1Block ngem1;
Ngem2Block ngem2;
Ms27Block ms27;
TxtermBlock txterm;
EmcsedBlock emcsed;
NglogBlock nglog;
Doc1Block doc1;
TrmspfBlock trmspf;

PostckBlock postck;
Ngh1Block ngh1;

void metlib() {}
void allbld() {}

// ---------------------------------------------------------------------------

void sioini() {
  sgteio.input() = allbl2.default_input;
  set_output_unit(allbl2.default_output);
  set_error_unit(allbl2.default_error);
  sgteio.language() = allbl2.default_language;
  sgteio.list() = allbl2.first_list_unit;
  for (i64 k = 6; k <= 14; ++k) sgteio[k] = 0;  // the debug unit and the reserved words
  sgteio.macro_echo() = 1;
  reserr();
  detail::reset_command_prompt_state();
  ngh1.newest_slot = 0;
  ngh1.earlier_entries = 0;
  bqscct();
  const i64 codes[5] = {1, 8, 13, 10, 32};
  for (i64 k = 1; k <= 5; ++k) txterm[k] = codes[k - 1];
  ms27 = Ms27Block{};
}

void boutxt(i64 unit, std::string_view text, i64 n) {
  n = std::clamp<i64>(n, 0, static_cast<i64>(text.size()));
  std::string_view shown = text.substr(0, static_cast<std::size_t>(n));
  if (front_end_mode()) {
    std::string out(trim_blanks(shown));
    if (out.empty()) out.assign(1, ' ');
    out.push_back(static_cast<char>(23));
    unit_write(unit, out);
    unit_flush(unit);
    return;
  }
  unit_write(unit, shown);
}

void echoln(i64 unit, std::string_view line) {
  const std::string_view head = line.substr(0, std::min<std::size_t>(2, line.size()));
  if (head == "@&" || head == "@?" || head == "@#") return;
  std::string out = " ";
  out += trim_blanks(line);
  unit_write_line(unit, out);
  unit_flush(unit);
}

namespace {

constexpr std::size_t kInputWidth = 512;
constexpr i64 kPlainInput = 4711;

// Whether the last line read did not fit the text it was read into.
bool line_cut = false;

// The default input unit is the console; any other input unit is a file
// (a macro file being run).
bool console_input() { return sgteio.input() == allbl2.default_input; }

// The raw-terminal editor serves a read only when the unit really is
// standard input; a unit pointed elsewhere (a file, a test's buffer) is read
// as plain lines.
bool unit_is_standard_input(i64 unit) { return unit_stream(unit) == stdin; }

// igchar telling the end of standard input apart (defined with the
// raw-terminal layer below).
i64 edit_terminal_line(char* buffer, i64 length);

}  // namespace

namespace detail {

bool read_input_line(i64 unit, std::string& line) {
  const i64 default_in = allbl2.default_input;
  const i64 out_unit = output_unit();
  // The EMACS-like editor mode has no editor behind it: a read that would be
  // handed to it resets the terminal state and goes on as a plain read.
  auto editor_would_serve = [&] {
    return static_cast<i64>(line.size()) <= 80 && ms27.line_editor == 1 && unit == default_in &&
           static_cast<i64>(line.size()) >= ngem2.length && console_input();
  };
  if (editor_would_serve()) {
    std::vector<FmtArg> items;
    items.emplace_back(std::string_view(" BINTXT ERROR FIX. "));
    const std::array<i64, 24> words = ms27.words();
    for (i64 k = 0; k < 12; ++k) items.emplace_back(static_cast<long long>(words[k]));
    for (const std::string& rec : fformat("(A,12I5)", items)) unit_write_line(out_unit, rec);
    ms27 = Ms27Block{};
  }
  if (out_unit == allbl2.default_output) unit_flush(out_unit);
  std::fill(line.begin(), line.end(), ' ');
  line_cut = false;

  std::string input;
  bool got = false;
  if (emcsed.flag != kPlainInput && unit == default_in && unit_is_standard_input(unit)) {
    std::string buffer(kInputWidth, '\0');
    const i64 rc = edit_terminal_line(buffer.data(), static_cast<i64>(buffer.size()));
    if (rc == 1) {
      copy_to_width(line, "EXIT");
      return false;
    }
    if (rc == 0) {
      input.assign(buffer.c_str());
      got = true;
    }
  }
  if (!got) {
    if (!unit_read_line(unit, input)) {
      copy_to_width(line, "EXIT");
      return false;
    }
  }
  // A TAB separates like a blank wherever the line is read.
  std::replace(input.begin(), input.end(), '\t', ' ');
  const std::string_view text = trim_controls(input);
  line_cut = text.size() > std::min(kInputWidth, line.size());
  copy_to_width(line, text.substr(0, std::min(text.size(), kInputWidth)));
  const bool empty = lens(line) == 0;
  if (unit == default_in) return true;
  if (empty) {
    unit_write_line(out_unit, "");
  } else if (sgteio.macro_echo() > 0) {
    echoln(out_unit, line);
  }
  return true;
}

bool last_input_line_cut() { return line_cut; }

}  // namespace detail

void bintxt(i64 unit, std::string& line) { detail::read_input_line(unit, line); }

void ngmore(std::string_view prompt, std::string& reply, i64 /*editor_value*/) {
  const i64 out_unit = output_unit();
  unit_write_line(out_unit, "");
  // The EMACS-like editor hook is empty: the reply stays as it is.
  if (ms27.line_editor != 0 && console_input()) return;
  // The prompt stays open on its line; the reply is typed after it.
  boutxt(out_unit, prompt, static_cast<i64>(prompt.size()));
  unit_flush(out_unit);
  std::string answer(1, ' ');
  if (console_input()) {
    bintxt(sgteio.input(), answer);
  } else {
    // A macro file answers the pause with a plain record: the reply is no
    // command line, so it is neither echoed nor shown as an empty line.
    std::string record;
    copy_to_width(answer, unit_read_line(sgteio.input(), record) ? std::string_view(record)
                                                                 : std::string_view("EXIT"));
  }
  copy_to_width(reply, answer);
}

void xxflag(std::string& line, i64& pos) {
  i64 lines = 0;
  gparid("Number of lines shown before stop on full screen ", line, pos, lines, ms27.page_lines,
         filhlp);
  if (error_pending()) return;
  ms27.page_lines = (lines >= 1 && lines <= 60) ? lines : 0;

  std::string answer(1, ' ');
  gparcd("XON/XOFF enabled? ", line, pos, 1, answer, ms27.xon_xoff_disabled == 0 ? "Y" : "N",
         filhlp);
  if (error_pending()) return;
  ms27.xon_xoff_disabled = yeschk(answer) ? 0 : 1;

  gparcd("Use EMACS like line editor? ", line, pos, 1, answer, ms27.line_editor == 1 ? "Y" : "N",
         filhlp);
  if (error_pending()) return;
  if (yeschk(answer)) {
    ms27.line_editor = 1;
    return;
  }
  gparcd("Are you using packet-switched networks \"X.25\"?", line, pos, 1, answer,
         ms27.line_editor == 2 ? "Y" : "N", filhlp);
  if (error_pending()) return;
  ms27.line_editor = yeschk(answer) ? 2 : 0;
}

// ---------------------------------------------------------------------------
// Raw-terminal layer.

namespace {

constexpr int kSlots = 20;
constexpr std::size_t kSlotWidth = 512;

struct TerminalState {
  std::array<std::array<char, kSlotWidth>, kSlots> cmds{};  // history ring
  int ncmds = -1;                                           // newest slot
  std::array<char, kSlotWidth> delbuf{};                    // kill buffer
  i64 ttyinit = 0;
  i64 noterm = 0;
  i64 ttyset = 0;
  termios savetty{};
  termios newtty{};
};

TerminalState& term() {
  static TerminalState state;
  return state;
}

// Writes to the terminal; a failed write is not retried.
void put(int fd, std::string_view s) {
  while (!s.empty()) {
    const ssize_t n = ::write(fd, s.data(), s.size());
    if (n <= 0) return;
    s.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The line being edited, with its cursor and mark (0-based here: the cursor
// lies in [0, size]).
class LineEditor {
 public:
  LineEditor(int out_fd, std::size_t max_chars) : fd_(out_fd), max_(max_chars) {}

  const std::string& text() const { return line_; }

  void insert(std::string_view s) {
    const std::size_t room = max_ > line_.size() ? max_ - line_.size() : 0;
    s = s.substr(0, std::min(room, s.size()));
    if (s.empty()) return;
    std::string edited;
    edited.reserve(line_.size() + s.size());
    edited.append(line_, 0, cursor_).append(s).append(line_, cursor_);
    line_ = std::move(edited);
    const std::string tail = line_.substr(cursor_);
    cursor_ += s.size();
    put(fd_, tail);
    back(tail.size() - s.size());
  }
  void set_mark() { mark_ = cursor_; }
  void home() {
    back(cursor_);
    cursor_ = 0;
  }
  void end() {
    put(fd_, std::string_view(line_).substr(cursor_));
    cursor_ = line_.size();
  }
  void left() {
    if (cursor_ == 0) return;
    back(1);
    --cursor_;
  }
  void right() {
    if (cursor_ >= line_.size()) return;
    put(fd_, std::string_view(line_).substr(cursor_, 1));
    ++cursor_;
  }
  void delete_under() { erase(cursor_, 1); }
  void delete_before() {
    if (cursor_ == 0) return;
    left();
    erase(cursor_, 1);
  }
  // Deletes [from, from + n) with the cursor at `from`; the rest is redrawn.
  void erase(std::size_t from, std::size_t n) {
    if (from >= line_.size() || n == 0) return;
    n = std::min(n, line_.size() - from);
    back(cursor_ - from);
    cursor_ = from;
    line_.erase(from, n);
    const std::string tail = line_.substr(from);
    put(fd_, tail);
    put(fd_, std::string(n, ' '));
    back(tail.size() + n);
  }
  std::string kill_to_end() {
    std::string killed = line_.substr(cursor_);
    erase(cursor_, killed.size());
    return killed;
  }
  std::string kill_region() {
    const std::size_t a = std::min(mark_, cursor_);
    const std::size_t b = std::max(mark_, cursor_);
    std::string killed = line_.substr(a, b - a);
    erase(a, b - a);
    return killed;
  }
  // Shows another line in place of this one, cursor at its end, mark at 1.
  void replace(std::string_view s) {
    s = s.substr(0, std::min(max_, s.size()));
    home();
    put(fd_, s);
    const std::size_t old = line_.size();
    if (old > s.size()) {
      put(fd_, std::string(old - s.size(), ' '));
      back(old - s.size());
    }
    line_.assign(s);
    cursor_ = line_.size();
    mark_ = 0;
  }
  void clamp_mark() { mark_ = std::min(mark_, line_.size()); }

 private:
  void back(std::size_t n) { put(fd_, std::string(n, '\b')); }

  int fd_;
  std::size_t max_;
  std::string line_;
  std::size_t cursor_ = 0;
  std::size_t mark_ = 0;
};

std::string slot_text(const std::array<char, kSlotWidth>& slot) {
  return std::string(slot.data(), ::strnlen(slot.data(), slot.size()));
}

void store_slot(std::array<char, kSlotWidth>& slot, std::string_view s) {
  slot.fill('\0');
  std::memcpy(slot.data(), s.data(), std::min(s.size(), kSlotWidth - 1));
}

}  // namespace

namespace detail {

void igchar_reset_history() {
  TerminalState& t = term();
  for (auto& slot : t.cmds) slot.fill('\0');
  t.ncmds = -1;
}

i64 igchar_edit(int in_fd, int out_fd, char* buffer, i64 length) {
  if (buffer == nullptr || length < 1) return -1;
  TerminalState& t = term();
  t.ncmds = (t.ncmds + 1) % kSlots;
  int browse = t.ncmds;
  std::memset(buffer, 0, static_cast<std::size_t>(length - 1));

  LineEditor ed(out_fd, static_cast<std::size_t>(length - 1));
  auto show_slot = [&](int next) {
    store_slot(t.cmds[static_cast<std::size_t>(browse)], ed.text());
    browse = next;
    ed.replace(slot_text(t.cmds[static_cast<std::size_t>(browse)]));
  };
  auto next_slot = [&] { show_slot((browse + 1) % kSlots); };
  auto previous_slot = [&] { show_slot((browse + kSlots - 1) % kSlots); };

  bool in_escape = false;
  bool after_bracket = false;
  for (;;) {
    unsigned char c = 0;
    const ssize_t n = ::read(in_fd, &c, 1);
    if (n <= 0) {
      // End of input: the read ends as a plain read does at the end.
      const std::size_t n = std::min<std::size_t>(4, static_cast<std::size_t>(length - 1));
      std::memcpy(buffer, "EXIT", n);
      buffer[n] = '\0';
      return 1;
    }
    if (in_escape) {
      if (!after_bracket && c == '[') {
        after_bracket = true;
      } else {
        in_escape = false;
        if (after_bracket) {
          switch (c) {
            case 'A': previous_slot(); break;
            case 'B': next_slot(); break;
            case 'C': ed.right(); break;
            case 'D': ed.left(); break;
            default: break;
          }
        }
        after_bracket = false;
      }
    } else if (c == 10) {
      put(out_fd, "\r\n");
      const std::string& line = ed.text();
      std::memcpy(buffer, line.data(), line.size());
      buffer[line.size()] = '\0';
      if (!line.empty()) store_slot(t.cmds[static_cast<std::size_t>(t.ncmds)], line);
      return 0;
    } else if (c >= 32 && c <= 126) {
      const char ch = static_cast<char>(c);
      ed.insert(std::string_view(&ch, 1));
    } else {
      switch (c) {
        case 0: ed.set_mark(); break;
        case 1: ed.home(); break;
        case 2: ed.left(); break;
        case 4: ed.delete_under(); break;
        case 5: ed.end(); break;
        case 6: ed.right(); break;
        case 8:
        case 127: ed.delete_before(); break;
        case 11: store_slot(t.delbuf, ed.kill_to_end()); break;
        case 14: next_slot(); break;
        case 16: previous_slot(); break;
        case 23: store_slot(t.delbuf, ed.kill_region()); break;
        case 25: ed.insert(slot_text(t.delbuf)); break;
        case 27:
          in_escape = true;
          after_bracket = false;
          break;
        default: break;
      }
    }
    ed.clamp_mark();
  }
}

}  // namespace detail

namespace {

// igchar telling the end of standard input apart (1, the buffer "EXIT").
i64 edit_terminal_line(char* buffer, i64 length) {
  TerminalState& t = term();
  if (t.noterm == -1) return -1;
  if (t.ttyinit != 4711) {
    t.noterm = cbmode();
    t.ttyinit = 4711;
    if (t.noterm == -1) return -1;
  }
  std::fflush(stdout);  // a pending prompt shows before the editor draws
  const i64 rc = detail::igchar_edit(STDIN_FILENO, STDOUT_FILENO, buffer, length);
  std::fflush(stdout);
  return rc;
}

}  // namespace

i64 igchar(char* buffer, i64 length) {
  const i64 rc = edit_terminal_line(buffer, length);
  return rc == 1 ? 0 : rc;
}

namespace {

// The settings to restore, kept apart from the editor's state so that a
// signal handler reaches them without running any constructor.
termios signal_saved_tty{};
volatile std::sig_atomic_t signal_saved_tty_set = 0;

}  // namespace

i64 cbmode() {
  TerminalState& t = term();
  // Standard input that is no terminal (a pipe, a file): the caller reads
  // plain lines and the process goes on.
  if (::tcgetattr(STDIN_FILENO, &t.savetty) != 0) return -1;
  t.newtty = t.savetty;
  t.newtty.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  t.newtty.c_cc[VMIN] = 1;
  t.newtty.c_cc[VTIME] = 1;
  std::fflush(stdout);
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &t.newtty) != 0) {
    std::fputs("terminal won't go into cbreak mode\n", stdout);
    return -1;
  }
  t.ttyset = 1;
  signal_saved_tty = t.savetty;
  signal_saved_tty_set = 1;
  std::fflush(stdout);
  return 0;
}

void resetterm() {
  TerminalState& t = term();
  if (t.ttyset == 1) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &t.savetty);
}

void resetterm_in_signal() noexcept {
  if (signal_saved_tty_set != 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &signal_saved_tty);
}

}  // namespace vn
