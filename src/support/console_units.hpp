// The lowest layer of the console: the initial data behind every
// missing-value convention, the console blocks, prompt output, line input
// (with the raw-terminal line editor), echo of macro-file lines, the paging
// prompt and the terminal settings.
#pragma once

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include "support/types.hpp"
#include "support/units.hpp"

namespace vn {

// ---------------------------------------------------------------------------
// Initial data (static values; no set-up routine fills them).

// Characters 1-4: the missing-text marker "NONE"; 5-20: the system name.
struct Allbl1Block {
  std::string text = "NONEUNIX / BRU      ";
  std::string_view missing_text() const { return std::string_view(text).substr(0, 4); }
};
// Eight words: the largest and the smallest integer accepted, the integer
// missing-value marker, the default input, output and error units, the
// default language and the first list unit. Start-up replaces the default
// output and error units by the log unit.
struct Allbl2Block {
  i64 largest_integer = 2147483647;
  i64 smallest_integer = -2147483646;
  i64 missing_integer = kMissingInt;
  i64 default_input = kStdinUnit;
  i64 default_output = kStdoutUnit;
  i64 default_error = kStdoutUnit;
  i64 default_language = 1;
  i64 first_list_unit = 50;
};
static_assert(std::is_standard_layout_v<Allbl2Block> && sizeof(Allbl2Block) == 8 * sizeof(i64));
struct Allbl3Block {
  double tiny = 1.0e-36;  // a tiny positive value
  double relative_precision = 1.0e-14;
  double missing_real = kMissingReal;  // the real missing-value marker
};

extern Allbl1Block allbl1;
extern Allbl2Block allbl2;
extern Allbl3Block allbl3;

// The two empty entry points that carry the initial data.
void metlib();
void allbld();

// ---------------------------------------------------------------------------
// Console blocks.

// The prompt last shown by the question engine (132 characters) and its
// length.
struct Ngem1Block {
  std::string text = std::string(132, ' ');
};
struct Ngem2Block {
  i64 length = 0;
};
extern Ngem1Block ngem1;
extern Ngem2Block ngem2;

// Terminal state, 24 words; the words around the three settings are kept
// and cleared with them; only the editor-recovery message lists them.
struct Ms27Block {
  i64 spare_head[3] = {};
  i64 page_lines = 0;         // lines per screen page, 0 = no paging
  i64 xon_xoff_disabled = 0;  // 0 XON/XOFF enabled, 1 disabled
  // Line-editor mode: 0 none, 1 EMACS-like editor, 2 packet-switched
  // network "X.25".
  i64 line_editor = 0;
  i64 spare_tail[18] = {};

  // The 24 words in their order (the editor-recovery message lists them).
  std::array<i64, 24> words() const {
    std::array<i64, 24> w{};
    std::copy(std::begin(spare_head), std::end(spare_head), w.begin());
    w[3] = page_lines;
    w[4] = xon_xoff_disabled;
    w[5] = line_editor;
    std::copy(std::begin(spare_tail), std::end(spare_tail), w.begin() + 6);
    return w;
  }
};
static_assert(sizeof(Ms27Block) == 24 * sizeof(i64));
extern Ms27Block ms27;

// Terminal control codes: 1, 8, 13, 10, 32 after sioini.
using TxtermBlock = WordBlock<5>;
extern TxtermBlock txterm;

// 4711 when the console reads plain lines (start-up flag "-E"); the
// raw-terminal editor is then never used.
struct EmcsedBlock {
  i64 flag = 0;
};
extern EmcsedBlock emcsed;

// Log unit of the dialogue: answers read after a prompt are logged there
// when it is 1 or more; -1 = no log.
struct NglogBlock {
  i64 unit = -1;
};
extern NglogBlock nglog;

// Help-file unit.
struct Doc1Block {
  i64 unit = kHelpFileUnit;
};
extern Doc1Block doc1;

// One-character listing switch.
struct TrmspfBlock {
  char flag = 'N';
};
extern TrmspfBlock trmspf;

// ---------------------------------------------------------------------------
// Blocks whose owners are the start-up / plot-environment and command-history
// code. The console layer needs them; they are defined here until those
// owners take them over.

// Plot environment. Owner: engine start-up / plot environment.
struct PostckBlock {
  i64 default_device = 1;     // the default plot device (22 = the graphical front end)
  i64 pseudo_name_count = 0;  // plot-file pseudo names given (0 to 10)
};
extern PostckBlock postck;
inline constexpr i64 kFrontEndDevice = 22;
// True when the engine runs under the graphical front end.
inline bool front_end_mode() { return postck.default_device == kFrontEndDevice; }

// Command history counters. Owner: command history.
struct Ngh1Block {
  i64 newest_slot = 0;      // the slot of the newest entry, 0 = empty
  i64 earlier_entries = 0;  // entries recorded before the current cycle of slots
  i64 command_start = 0;    // where the current command began in its line
};
extern Ngh1Block ngh1;

// ---------------------------------------------------------------------------
// Routines.

// Fills sgteio from the initial data (words 1-5 := allbl2 words 4-8,
// 6-13 := 0, 14 := 1), clears the error state and the history counters,
// installs the Ctrl-C handler, sets txterm and clears ms27.
void sioini();

// Writes text(1:n) on the unit as a prompt without ending the line. In
// front-end mode the text is cut to n without trailing blanks (at least one
// character), followed by the character of code 23, and the unit flushed.
void boutxt(i64 unit, std::string_view text, i64 n);

// Reads one input line from the unit into `line` (blank padded to its
// size). End of input reads as "EXIT". Lines read from a unit other than the
// default input unit are echoed on the output unit when sgteio word 14 is
// positive; an empty one writes an empty line there.
void bintxt(i64 unit, std::string& line);

// Writes a blank and the line without trailing blanks on the unit and
// flushes it, unless the line begins with "@&", "@?" or "@#".
void echoln(i64 unit, std::string_view line);

// Paging prompt: an empty line, the prompt, then one character read from the
// input unit into `reply`. `editor_value` is handed to the EMACS-like editor
// hook, which leaves the reply unchanged.
void ngmore(std::string_view prompt, std::string& reply, i64 editor_value);

// SET_TERMINAL: asks the terminal settings into ms27 from the command line
// (the question position rules apply).
void xxflag(std::string& line, i64& pos);

// Raw-terminal line editor on standard input and output. Returns 0 with the
// line NUL-terminated in buffer[0..length-1] (at most length-1 characters),
// or -1 when standard input cannot be used as a terminal. At the end of
// standard input the line is "EXIT".
i64 igchar(char* buffer, i64 length);

// Switches standard input to character-at-a-time mode without echo.
// Returns 0 on success, -1 when standard input is no terminal or refuses the
// mode (the caller then reads plain lines).
i64 cbmode();

// Restores the terminal settings saved by cbmode when they were changed.
void resetterm();
// The same, using only calls that are safe in a signal handler.
void resetterm_in_signal() noexcept;

namespace detail {
// bintxt, telling the end of the input apart: false when the input has ended
// (the line then reads "EXIT").
bool read_input_line(i64 unit, std::string& line);
// True when the last line that read_input_line read was longer than the
// text it was read into (the line then holds only its beginning).
bool last_input_line_cut();
// The line editor of igchar working on the given file descriptors, without
// touching the terminal mode (used by igchar and by tests through pipes).
// Returns 0, or 1 at the end of the input (the buffer then holds "EXIT").
i64 igchar_edit(int in_fd, int out_fd, char* buffer, i64 length);
// Empties the editor's history ring (slot counter back to -1).
void igchar_reset_history();
}  // namespace detail

}  // namespace vn
