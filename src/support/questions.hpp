// The question engine: every command reads its parameters from the rest of
// its command line and prompts (with its default) only when the line is
// exhausted. "," takes the default, "?" calls the help routine, "@"
// directives let macro files pause, prompt or skip lines, and "##1".."##9"
// are replaced by the macro parameters.
//
// Position rule of the questions: `pos` designates the LAST character
// already consumed; a question seeks its item from pos + 1 and leaves pos on
// the character that ended its item (the terminator, or length + 1), so the
// next question skips it. A position below 0 or at or beyond the line's
// length means the line is exhausted. (The number readers use the other
// rule, see number_reading.hpp.)
//
// The command line is a std::string whose size is its declared length; a
// question that reads a new line reads it into this same text. Text answers
// are cut or blank padded to the answer's size on entry. A failed question
// leaves the error state set (silently) and returns.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "support/help.hpp"
#include "support/types.hpp"

namespace vn {

// A help routine, called on "?" with the question's prompt (without trailing
// blanks) and the rest of the command line from the "?" on. The routine may
// change `rest` (same size); the change is written back into the line.
using HelpRoutine = void (*)(std::string_view prompt, std::string& rest);

// The help routines filhlp, tophlp and nohelp are declared in help.hpp.

// The nine macro parameters ("##1".."##9"), 60 characters each, 1-based.
struct GenvirBlock {
  std::array<std::string, 9> parameters{
      std::string(60, ' '), std::string(60, ' '), std::string(60, ' '),
      std::string(60, ' '), std::string(60, ' '), std::string(60, ' '),
      std::string(60, ' '), std::string(60, ' '), std::string(60, ' ')};
  std::string& parameter(i64 k) { return parameters[static_cast<std::size_t>(k - 1)]; }
};
extern GenvirBlock genvir;

// Text options: 1 ends before "," or blank (double quotes enclose), 2 before
// a blank (quotes), 3 before "." or ";", 4 before ";", 5 the rest of the
// line, 6 ends after the first ";" (included), 7 as 1 with parentheses kept
// whole, above 7 ends before the character of that code. 0 or below: 1030.

// Questions with the default shown in the prompt ("Prompt /default/: ").
void gparcd(std::string_view prompt, std::string& line, i64& pos, i64 option,
            std::string& answer, std::string_view def, HelpRoutine help);
void gparid(std::string_view prompt, std::string& line, i64& pos, i64& answer,
            i64 def, HelpRoutine help);
void gparrd(std::string_view prompt, std::string& line, i64& pos, double& answer,
            double def, HelpRoutine help);
// Questions that show the prompt as it is.
void gparc(std::string_view prompt, std::string& line, i64& pos, i64 option,
           std::string& answer, std::string_view def, HelpRoutine help);
void gpari(std::string_view prompt, std::string& line, i64& pos, i64& answer,
           i64 def, HelpRoutine help);
void gparr(std::string_view prompt, std::string& line, i64& pos, double& answer,
           double def, HelpRoutine help);

// End of the input. The command prompt of a module's monitor, asked with
// gparc_command_prompt, reads the end of its input as the answer "EXIT", the
// monitor's EXIT command. A question asked by a command once a monitor has
// prompted (until the next sioini) gets no answer at the end of the input
// (its input unit, or the keyboard for "@?" and "@#"): it fails with 1040
// "END OF INPUT" (GPAR), so that the command is abandoned and the next
// command prompt ends the module. Questions asked outside any monitor read
// "EXIT" as their answer. After kMaxQuestionsAfterEnd failures without a
// command prompt in between, a question answers "EXIT" again, so that a
// dialogue which clears the error and asks again cannot keep asking for
// ever.
inline constexpr i64 kMaxQuestionsAfterEnd = 100;
void gparc_command_prompt(std::string_view prompt, std::string& line, i64& pos, i64 option,
                          std::string& answer, std::string_view def, HelpRoutine help);

// While one of these lives, questions take their answers from the command
// line only, as a line handed in by a host or another module must: at the
// end of the line a question neither prompts nor reads the input but takes
// it as an empty reply, as with a blank prompt: its default, or 1032
// "PARAMETER VALUE MISSING" (GPAR) when it has none. "@?" and "@#" fail
// with 1032; gparop ends with the line (no options). A monitor's command
// prompt at the end of the line tells 1032 at once and gets the answer
// "BACK", which returns to the entry. A dialogue that keeps asking at the end of the line fails with
// 1032 once kMaxLineEndReplies questions in a row have found no answer.
inline constexpr i64 kMaxLineEndReplies = 10000;
class AnswersFromLineOnly {
 public:
  AnswersFromLineOnly();
  ~AnswersFromLineOnly();
  AnswersFromLineOnly(const AnswersFromLineOnly&) = delete;
  AnswersFromLineOnly& operator=(const AnswersFromLineOnly&) = delete;

 private:
  bool before_;
};
// True while questions take their answers from the command line only.
bool answers_from_line_only();

namespace detail {
// Back to questions outside any monitor (called by sioini).
void reset_command_prompt_state();
}  // namespace detail

// The question engine asking once, without macro-parameter substitution and
// without the directive loop (same arguments as above).
void gqarcd(std::string_view prompt, std::string& line, i64& pos, i64 option,
            std::string& answer, std::string_view def, HelpRoutine help);
void gqarc(std::string_view prompt, std::string& line, i64& pos, i64 option,
           std::string& answer, std::string_view def, HelpRoutine help);
void gqarid(std::string_view prompt, std::string& line, i64& pos, i64& answer,
            i64 def, HelpRoutine help);
void gqari(std::string_view prompt, std::string& line, i64& pos, i64& answer,
           i64 def, HelpRoutine help);
void gqarrd(std::string_view prompt, std::string& line, i64& pos, double& answer,
            double def, HelpRoutine help);
void gqarr(std::string_view prompt, std::string& line, i64& pos, double& answer,
           double def, HelpRoutine help);

// Directive handler ("@$", "@&", "@?", "@#n", "@("). ask_again: the
// question is to be asked again (on the moved position or new line).
enum class DirectiveResult { done, ask_again };
// For a text answer that began at line position `item_start`.
DirectiveResult gptcm2(std::string& line, i64& pos, std::string_view answer, i64 item_start);
// For a number question: acts only when an error is set and pos lies within
// the line (the item is the rest of the line from pos). On "@#n" the integer
// answer (when given) becomes 0.
DirectiveResult gptcm1(std::string& line, i64& pos, i64* int_answer);

// Prepares a command line before the first question of an entry: the "@&"
// pause and the "##n" macro-parameter substitution.
void gqxenv(std::string& line);

// Cuts one text item (question position rule) without ever prompting; at the
// end of the line or at "," the default is taken ("NONE": 1032 "TEXT VALUE
// MISSING"). Returns the number of characters taken (the default's length
// for a default, 0 for an empty item).
i64 getext(std::string_view line, i64& pos, i64 option, std::string& answer,
           std::string_view def);

// Reads options NAME or NAME=value (NAME:value) from the line. Every value
// starts as its default; status -1 when no option was given, else 0. The
// names are matched with abbreviations; a name holding "=" or ":" takes a
// value.
void gparop(std::string_view prompt, std::string& line, i64& pos,
            std::span<const std::string> names, std::span<std::string> values,
            std::span<const std::string> defaults, i64& status, HelpRoutine help);

// When the line is exhausted after pos, writes a blank and the text as one
// line on the output unit and flushes it.
void gparq(std::string_view text, std::string_view line, i64 pos);

// Long text answers read in pieces of 80 characters ending at the character
// whose code is the option; continuation pieces are asked with "& ". Too
// long for the answer: "TOO LONG INPUT".
void gparl(std::string_view prompt, std::string& line, i64& pos, i64 option,
           std::string& answer, std::string_view def, HelpRoutine help);
void gparld(std::string_view prompt, std::string& line, i64& pos, i64 option,
            std::string& answer, std::string_view def, HelpRoutine help);

// True when text holds only blanks and tabs from pos to length; pos moves
// onto the first other character or to length + 1 (pos below 1 taken as 1).
// length -1 means text.size().
bool eolch(std::string_view text, i64& pos, i64 length = -1);
// Moves pos past blanks and tabs; returns k when the character there is
// chars[k-1], else 0 (also at the end of the text).
i64 nxtrct(std::string_view text, i64& pos, std::string_view chars, i64 length = -1);
// Turns a-z into A-Z in place.
void capson(std::string& text);
// True when the text begins with "Y" or "y".
bool yeschk(std::string_view text);

}  // namespace vn
