// Command matching: every monitor hands its command line and command table
// to ncomp and acts on the number that comes back; ncomp2 and ncomp3 find
// keywords, options and module names in any text. Commands may be
// abbreviated part by part ("L-S" for LIST_STATUS); "EXIT" may not be
// abbreviated at a command prompt.
//
// A command table is an array of `count` upper-case texts, words joined by
// "_" or "-", blank padded (an entry's size is its width). Blank entries
// never match.
//
// Match codes (n = count):
//   j  (1..n)     entry j matched; last = the position just after the word
//   0             nothing matched, empty line, "@" line, history listing or a
//                 refused "EXIT"
//   -j            ambiguous: the word abbreviates entry j and a later one
//   -(n + j)      only entry j matched the word's longest leading part that
//                 ends at a separator; last = that separator's place in the
//                 word (1 = the word's first character)
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/help.hpp"
#include "support/types.hpp"

namespace vn {

// Full name of the last command matched at a command prompt (40 characters,
// upper case); the help routines read it to know which command runs.
struct Doc2Block {
  std::string text = std::string(40, ' ');
};
extern Doc2Block doc2;

// The 20 slots of the command history, 80 characters each, 1-based. The
// slot counters are in ngh1 (console_units.hpp).
struct Ngh2Block {
  std::array<std::string, 20> slot;
  Ngh2Block() { slot.fill(std::string(80, ' ')); }
  std::string& entry(i64 k) { return slot[static_cast<std::size_t>(k - 1)]; }
};
extern Ngh2Block ngh2;

// The command-prompt matcher: a line beginning with "?" selects the table's
// HELP entry, "!" recalls from the history, "@" runs the rest of the line as
// a shell command; abbreviations of "EXIT" are refused with a message; the
// line is recorded in the history. May change the line ("?" and "!").
// fixed_table: the table is static and never changed, so that the match
// of each word is found once and then remembered (lines the engine hands
// to a monitor repeat the same words); every other effect of a call is the
// same.
i64 ncomp(std::string& line, const std::string* table, i64 count, i64& last,
          bool fixed_table = false);
// Matches the first word of the text. Nothing else is special: a word that
// begins with "@" is an unknown word like any other.
i64 ncomp2(std::string_view text, const std::string* table, i64 count, i64& last,
           bool fixed_table = false);
// As ncomp2, with the word sought from position last + 1.
i64 ncomp3(std::string_view line, const std::string* table, i64 count, i64& last);

// Module switch: asks "MODULE NAME: " (twice at most, listing the names
// after a failed first answer) and returns the module's number, also in
// `module`: 0 for a blank answer, a code below 1 when nothing matched.
i64 nggoto(std::string& line, i64& pos, i64 count, const std::string* names, i64& module);

// True when the word abbreviates the name part by part (case counts);
// exact is true when the two are equal.
bool labbr(std::string_view word, std::string_view name, bool& exact);
// The upper-case form of c ("a".."z"; any other character unchanged).
void biglet(char& upper, char c);
// order(1..count) lists the texts (compared in their first 40 characters,
// blank padded) in ascending order; equal texts keep their table order.
void ssort(const std::string* texts, i64 count, i64* order);

// Whether ncomp runs "@" lines as shell commands (true unless switched off).
// An entry that hands ncomp a command line that the user did not type at
// the console or in a macro file of their own switches it off for the call.
// Returns the previous setting.
bool set_shell_escape_allowed(bool allowed);

// The history command nghist, which ncomp calls on "!", is declared in
// help.hpp.

}  // namespace vn
