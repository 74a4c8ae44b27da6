#include "support/questions.hpp"

#include <algorithm>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/question_replies.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"

namespace vn {

GenvirBlock genvir;

namespace {

constexpr std::size_t kPromptWidth = 132;
constexpr std::size_t kDirectiveWidth = 80;
constexpr std::size_t kDirectivePromptWidth = 30;
constexpr std::size_t kParameterWidth = 60;
constexpr std::size_t kPieceWidth = 80;
// A macro parameter that refers to itself would be substituted without end.
constexpr int kMaxSubstitutions = 1000;

i64 size_of(std::string_view s) { return static_cast<i64>(s.size()); }
char at(std::string_view s, i64 p) { return s[static_cast<std::size_t>(p - 1)]; }
// Characters first..last (1-based, inclusive); empty when last < first.
std::string_view part(std::string_view s, i64 first, i64 last) {
  if (last < first) return {};
  return s.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

// First position at or after p holding something other than a blank or tab
// (n + 1 when none).
i64 skip_blanks(std::string_view line, i64 p) {
  const i64 n = size_of(line);
  if (p < 1 || p > n) return p;
  return static_cast<i64>(first_non_blank(line, static_cast<std::size_t>(p - 1))) + 1;
}

// First position in [from, n] whose character is one of `set` (n + 1 when
// none).
i64 find_any(std::string_view line, i64 from, std::string_view set) {
  const i64 n = size_of(line);
  const i64 start = std::max<i64>(from, 1);
  if (start > n) return n + 1;
  if (set.size() == 1) {
    const std::size_t k = line.find(set[0], static_cast<std::size_t>(start - 1));
    return k == std::string_view::npos ? n + 1 : static_cast<i64>(k) + 1;
  }
  // The sets are a few characters: each character of the line is compared
  // with them in place rather than searched for in them.
  for (i64 p = start; p <= n; ++p) {
    const char c = at(line, p);
    for (const char s : set) {
      if (c == s) return p;
    }
  }
  return n + 1;
}

// The two position rules meet here. A question's `pos` is the last character
// consumed, so its item is sought from pos + 1; a position outside the line
// means the line is exhausted (length + 1). The number readers, called at
// the item's first character, take `pos` as the first character to examine
// and leave it on the first character after the number, which is the
// terminator the question leaves its position on.
i64 question_start(i64 pos, i64 n) {
  const i64 p = pos + 1;
  return (p < 1 || p > n) ? n + 1 : p;
}

bool console_input() { return sgteio.input() == allbl2.default_input; }
bool pauses_off() { return testb(1, sgteio.console_modes()); }

// ---------------------------------------------------------------------------
// Where answers may come from.

bool line_only = false;
// A monitor has asked its command prompt: questions from here on are asked
// by its commands.
bool monitor_prompted = false;
// Questions that failed at the end of the input since the last command
// prompt.
i64 questions_after_end = 0;

// A directive that would read a line while answers come from the command
// line only: it fails as an answer missing from the line.
// Questions in a row that took the end of a line-only entry's line as
// their reply: a dialogue that asks again until it gets an answer ends
// after kMaxLineEndReplies of them.
i64 line_end_replies = 0;

bool refuse_reading(i64 n, i64& pos) {
  if (!line_only) return false;
  pos = n + 1;
  st2err(1032, "GPAR", "PARAMETER VALUE MISSING");
  return true;
}

// Reads the line that answers a question. At the end of the input a
// command prompt, and a question asked outside any monitor, reads "EXIT";
// a question of a command fails with 1040 (the line blank, pos at its
// end), unless too many have failed so since the last command prompt.
bool read_answer(i64 unit, std::string& line, i64& pos, bool command_prompt) {
  if (detail::read_input_line(unit, line)) {
    if (!detail::last_input_line_cut()) return true;
    // A line longer than the text it fills is refused whole, so that its
    // cut-off rest (a ";" that ends a continued answer, say) cannot make
    // the lines after it be read as part of it. At a command prompt the
    // error is told at once and the prompt gets an empty line.
    std::fill(line.begin(), line.end(), ' ');
    pos = size_of(line) + 1;
    if (command_prompt) {
      st1err(1269, "GPAR", "TOO LONG INPUT");
      reserr();
      return true;
    }
    st2err(1269, "GPAR", "TOO LONG INPUT");
    return false;
  }
  if (command_prompt || !monitor_prompted || questions_after_end >= kMaxQuestionsAfterEnd) {
    return true;
  }
  ++questions_after_end;
  std::fill(line.begin(), line.end(), ' ');
  pos = size_of(line) + 1;
  st2err(1040, "GPAR", "END OF INPUT");
  return false;
}

// ---------------------------------------------------------------------------
// Cutting a text item.

struct Cut {
  bool ok = true;
  bool empty = false;     // nothing lay before the terminator
  std::string_view item;  // the answer in the line (one blank for an empty item)
  i64 terminator = 0;     // position the question is left on
};

// The answer of an empty item.
constexpr std::string_view kEmptyItem = " ";

// Cuts the item starting at p by the option. `quoting` (the questions)
// enables the double quotes of options 1, 2 and 7 and the parentheses of
// option 7; without it (getext) every option above 6 is a terminating
// character code.
Cut cut_item(std::string_view line, i64 p, i64 option, bool quoting) {
  const i64 n = size_of(line);
  Cut c;
  // The first blank from p, when it has been sought (0 when not).
  i64 first_blank = 0;
  if (quoting && (option == 1 || option == 2 || option == 7)) {
    // A double quote before the first blank, and a second one after it: the
    // answer is what lies between them.
    first_blank = find_any(line, p, " ");
    const i64 q1 = find_any(part(line, 1, first_blank - 1), p, "\"");
    const i64 q2 = q1 < first_blank ? find_any(line, q1 + 1, "\"") : n + 1;
    if (q2 <= n) {
      c.terminator = q2;
      c.item = part(line, q1 + 1, q2 - 1);
      c.empty = c.item.empty();
      if (c.empty) c.item = kEmptyItem;
      return c;
    }
  }
  i64 end = n + 1;
  if (option > 6 && !(quoting && option == 7)) {
    const char stop = static_cast<char>(option);
    end = find_any(line, p, std::string_view(&stop, 1));
  } else if (option == 1) {
    // The first "," or blank: a "," is sought only before the first blank
    // when that is known.
    end = first_blank != 0 ? std::min(find_any(part(line, 1, first_blank - 1), p, ","), first_blank)
                           : find_any(line, p, ", ");
  } else if (option == 2) {
    end = first_blank != 0 ? first_blank : find_any(line, p, " ");
  } else if (option == 3) {
    end = find_any(line, p, ".;");
  } else if (option == 4) {
    end = find_any(line, p, ";");
  } else if (option == 5) {
    end = n + 1;
  } else if (option == 6) {
    end = std::min(find_any(line, p, ";") + 1, n + 1);
  } else {
    // Option 7: blanks and commas inside parentheses do not end the item.
    i64 from = p;
    for (;;) {
      end = find_any(line, from, ", ");
      const i64 open = find_any(part(line, 1, end - 1), from, "(");
      if (open >= end) break;
      i64 q = open;
      std::string content;
      fdmtp(line, q, content);
      if (error_pending()) {
        c.ok = false;
        return c;
      }
      from = q;
    }
  }
  c.terminator = end;
  c.item = part(line, p, end - 1);
  c.empty = c.item.empty();
  if (c.empty) c.item = kEmptyItem;
  return c;
}

// ---------------------------------------------------------------------------
// The question engine.

enum class Kind { text, integer, real };

struct Question {
  std::string_view prompt;
  bool show_default = false;
  bool command_prompt = false;
  Kind kind = Kind::text;
  i64 option = 1;
  HelpRoutine help = nohelp;
  std::string* text = nullptr;
  std::string_view text_def;
  i64* integer = nullptr;
  i64 integer_def = 0;
  double* real = nullptr;
  double real_def = 0.0;
};

struct Outcome {
  bool took_default = false;
  bool item_cut = false;  // a text item was cut from the line
  std::string item;       // that item (for the directive handler)
  i64 item_start = 0;
};

// True when a text default is the missing text: trailing blanks aside, it
// is the marker itself, which has none of its own to trim.
bool missing_text(std::string_view def) { return trim_blanks(def) == kMissingText; }

bool default_missing(const Question& q) {
  switch (q.kind) {
    case Kind::text: return missing_text(q.text_def);
    case Kind::integer:
      return q.integer_def == allbl2.missing_integer;
    case Kind::real:
      return q.real_def == allbl3.missing_real;
  }
  return false;
}

// The default as the prompt shows it ("" when it is not shown).
std::string default_text(const Question& q) {
  if (q.kind == Kind::text) return std::string(trim_blanks(q.text_def));
  if (default_missing(q)) return {};
  std::string buf(40, ' ');
  i64 p = 1;
  const double v = q.kind == Kind::integer ? static_cast<double>(q.integer_def) : q.real_def;
  wrinum_lettered(buf, p, 10, 0, v);
  return std::string(trim_blanks(buf));
}

// Builds the prompt in ngem1 and writes it; returns the default text shown
// ("" when none).
std::string show_prompt(const Question& q) {
  std::string shown;
  std::string prompt;
  if (!q.show_default) {
    prompt = q.prompt.empty() ? std::string(" ") : std::string(q.prompt);
  } else {
    prompt = trim_blanks(q.prompt);
    shown = default_text(q);
    if (q.kind != Kind::text && default_missing(q)) {
      prompt += ": ";
    } else {
      prompt += " /" + shown + "/: ";
    }
  }
  ngem1.text = fixed_width(prompt, kPromptWidth);
  ngem2.length = std::min<i64>(size_of(prompt), static_cast<i64>(kPromptWidth));
  boutxt(output_unit(), ngem1.text, ngem2.length);
  return shown;
}

void take_default(const Question& q) {
  if (default_missing(q)) {
    st2err(1032, "GPAR", "PARAMETER VALUE MISSING");
    return;
  }
  switch (q.kind) {
    case Kind::text: copy_to_width(*q.text, q.text_def); break;
    case Kind::integer: *q.integer = q.integer_def; break;
    case Kind::real: *q.real = q.real_def; break;
  }
}

// A number must end where its item ends: a letter or a control character
// right behind it ("1200X", a bell inside the digits) makes the answer an
// error instead of a number cut short.
void refuse_glued_character(std::string_view line, i64 pos) {
  if (error_pending() || pos < 1 || pos > size_of(line)) return;
  const unsigned char c = static_cast<unsigned char>(at(line, pos));
  if (c == '\t') return;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c < 32 || c == 127) {
    st2err(1041, "GPAR", "ILLEGAL CHARACTER AFTER NUMBER");
  }
}

Outcome ask(const Question& q, std::string& line, i64& pos) {
  Outcome out;
  const i64 entry_pos = pos;
  const i64 n = size_of(line);
  if (q.kind == Kind::text && q.option <= 0) {
    st2err(1030, "GPARC", "NO SUCH TYPE OPTION");
    return out;
  }
  const bool has_prompt = q.prompt.find_first_not_of(' ') != std::string_view::npos;
  if (q.command_prompt) {
    monitor_prompted = true;
    questions_after_end = 0;
  }
  i64 p = skip_blanks(line, question_start(pos, n));
  bool exhausted = p > n;
  for (;;) {
    if (exhausted) {
      // A monitor's command prompt inside an entry whose answers come from
      // its line only finds no command there: the error is told at once and
      // the prompt gets the answer "BACK", so that the monitor returns to
      // the entry (its EXIT may end the process).
      if (line_only && q.command_prompt && has_prompt) {
        st1err(1032, "GPAR", "PARAMETER VALUE MISSING");
        reserr();
        copy_to_width(line, "BACK");
        p = skip_blanks(line, 1);
        exhausted = false;
        continue;
      }
      // A question never prompts with a blank prompt, nor while answers come
      // from the command line only: the end of the line is an empty reply.
      if (!has_prompt || line_only) {
        if (line_only && ++line_end_replies > kMaxLineEndReplies) {
          pos = n + 1;
          st2err(1032, "GPAR", "PARAMETER VALUE MISSING");
          return out;
        }
        pos = n + 1;
        out.took_default = true;
        take_default(q);
        return out;
      }
      const std::string shown = show_prompt(q);
      std::fill(line.begin(), line.end(), ' ');
      if (!read_answer(sgteio.input(), line, pos, q.command_prompt)) return out;
      if (nglog.unit >= 1) {
        const std::string_view reply = trim_blanks(line);
        if (!reply.empty()) {
          unit_write_line(nglog.unit, reply);
        } else {
          unit_write_line(nglog.unit, shown.empty() ? std::string_view(" ") : shown);
        }
      }
      p = skip_blanks(line, 1);
      if (p > n) {
        pos = n + 1;
        out.took_default = true;
        take_default(q);
        return out;
      }
      exhausted = false;
    }
    const char c = at(line, p);
    if (c == ',') {
      pos = p;
      out.took_default = true;
      take_default(q);
      return out;
    }
    if (c != '?') break;
    // Help: the routine sees the prompt and the rest of the line from "?";
    // what it changes there goes back into the line.
    std::string rest(part(line, p, n));
    q.help(trim_blanks(q.prompt), rest);
    rest.resize(static_cast<std::size_t>(n - p + 1), ' ');
    line.replace(static_cast<std::size_t>(p - 1), rest.size(), rest);
    if (p + 1 <= n && at(line, p + 1) == '!') {
      line[static_cast<std::size_t>(p)] = ' ';
      if (q.kind == Kind::text) copy_to_width(*q.text, part(line, p, n));
      pos = entry_pos;
      return out;
    }
    exhausted = true;
  }

  if (line_only) line_end_replies = 0;
  pos = p;
  out.item_start = p;
  switch (q.kind) {
    case Kind::integer:
      getint(line, pos, *q.integer);
      refuse_glued_character(line, pos);
      break;
    case Kind::real:
      getrel(line, pos, *q.real);
      refuse_glued_character(line, pos);
      break;
    case Kind::text: {
      const Cut cut = cut_item(line, p, q.option, true);
      if (!cut.ok) return out;
      pos = cut.terminator;
      // The item is kept before the answer is written: the answer may be
      // the line's own storage.
      out.item.assign(cut.item);
      copy_to_width(*q.text, out.item);
      out.item_cut = true;
      break;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Directives.

// Reads one character from the default input unit (the rest of its record
// is dropped).
void read_key() {
  std::string key(1, ' ');
  bintxt(allbl2.default_input, key);
}

void pause_for_return() {
  const i64 out = allbl2.default_output;
  if (front_end_mode()) {
    unit_write(out, std::string("Hit RETURN to continue") + static_cast<char>(23));
  } else {
    write_list(out, {"Hit RETURN to continue"});
  }
  unit_flush(out);
  read_key();
}

// Text after a two-character directive (and its digit), as a prompt of at
// most 30 characters.
std::string directive_prompt(std::string_view item, std::size_t skip) {
  const std::string_view text = item.size() > skip ? item.substr(skip) : std::string_view();
  return std::string(trim_blanks(text.substr(0, std::min(text.size(), kDirectivePromptWidth))));
}

DirectiveResult handle_directive(std::string& line, i64& pos, std::string_view item,
                                 i64 item_start, i64* int_answer) {
  if (item.size() < 2 || item[0] != '@') return DirectiveResult::done;
  switch (item[1]) {
    case '$':
      pos = size_of(line);
      reserr();
      return DirectiveResult::ask_again;
    case '&':
      if (!pauses_off()) pause_for_return();
      reserr();
      pos = item_start + 1;
      return DirectiveResult::ask_again;
    case '?': {
      if (refuse_reading(size_of(line), pos)) return DirectiveResult::done;
      if (console_input()) {
        const std::string text = directive_prompt(item, 2) + " ";
        boutxt(allbl2.default_output, text, size_of(text));
      } else {
        std::string whole(trim_blanks(item));
        if (front_end_mode()) {
          whole.push_back(static_cast<char>(23));
          unit_write(output_unit(), whole);
        } else {
          output_line(whole);
        }
        unit_flush(output_unit());
      }
      reserr();
      if (!read_answer(allbl2.default_input, line, pos, false)) return DirectiveResult::done;
      pos = 0;
      return DirectiveResult::ask_again;
    }
    case '#': {
      if (item.size() < 3 || item[2] < '1' || item[2] > '9') return DirectiveResult::done;
      if (refuse_reading(size_of(line), pos)) return DirectiveResult::done;
      const i64 k = item[2] - '0';
      const std::string text = directive_prompt(item, 3);
      const std::string shown = text + " ";
      boutxt(allbl2.default_output, shown, size_of(shown));
      reserr();
      if (!read_answer(allbl2.default_input, line, pos, false)) return DirectiveResult::done;
      genvir.parameter(k) = fixed_width(line, kParameterWidth);
      pos = size_of(text) + 1;
      if (int_answer != nullptr) *int_answer = 0;
      return DirectiveResult::done;
    }
    case '(': {
      // Skips lines up to the one beginning with "@)", which is turned into
      // a comment line ("@@"). The end of the input ends the skipping.
      for (;;) {
        if (!detail::read_input_line(sgteio.input(), line)) break;
        if (line.size() >= 2 && line[0] == '@' && line[1] == ')') {
          line[1] = '@';
          break;
        }
      }
      return DirectiveResult::done;
    }
    default: return DirectiveResult::done;
  }
}

// ---------------------------------------------------------------------------
// Entries.

Outcome text_entry(const Question& q, std::string& line, i64& pos) {
  gqxenv(line);
  if (error_pending()) return {};
  for (;;) {
    Outcome o = ask(q, line, pos);
    if (error_pending()) return o;
    const std::string_view answer = o.item_cut ? std::string_view(o.item) : *q.text;
    const std::string_view head = answer.substr(0, std::min(answer.size(), kDirectiveWidth));
    if (gptcm2(line, pos, head, o.item_start) != DirectiveResult::ask_again) return o;
  }
}

void number_entry(const Question& q, std::string& line, i64& pos) {
  gqxenv(line);
  if (error_pending()) return;
  for (;;) {
    ask(q, line, pos);
    if (gptcm1(line, pos, q.integer) != DirectiveResult::ask_again) return;
  }
}

Question text_question(std::string_view prompt, bool shown, i64 option, std::string& answer,
                       std::string_view def, HelpRoutine help) {
  Question q;
  q.prompt = prompt;
  q.show_default = shown;
  q.kind = Kind::text;
  q.option = option;
  q.help = help != nullptr ? help : nohelp;
  q.text = &answer;
  q.text_def = def;
  return q;
}

Question integer_question(std::string_view prompt, bool shown, i64& answer, i64 def,
                          HelpRoutine help) {
  Question q;
  q.prompt = prompt;
  q.show_default = shown;
  q.kind = Kind::integer;
  q.help = help != nullptr ? help : nohelp;
  q.integer = &answer;
  q.integer_def = def;
  return q;
}

Question real_question(std::string_view prompt, bool shown, double& answer, double def,
                       HelpRoutine help) {
  Question q;
  q.prompt = prompt;
  q.show_default = shown;
  q.kind = Kind::real;
  q.help = help != nullptr ? help : nohelp;
  q.real = &answer;
  q.real_def = def;
  return q;
}

}  // namespace

// ---------------------------------------------------------------------------

void gqxenv(std::string& line) {
  if (line.size() >= 2 && line[0] == '@' && line[1] == '&' && !pauses_off()) {
    write_list(allbl2.default_output, {"Hit RETURN to continue"});
    unit_flush(allbl2.default_output);
    read_key();
  }
  for (int count = 0;; ++count) {
    const std::size_t at_mark = line.find("##");
    if (at_mark == std::string::npos || at_mark + 2 >= line.size()) return;
    const char digit = line[at_mark + 2];
    if (digit < '1' || digit > '9') return;
    if (count == kMaxSubstitutions) {
      st2err(1030, "GQXENV", "TOO MANY MACRO PARAMETER SUBSTITUTIONS");
      return;
    }
    // The text after "##n" is kept whole and put back right after the last
    // non-blank character once the parameter is in place.
    const std::string after = line.substr(at_mark + 3);
    std::string rebuilt = line.substr(0, at_mark) + genvir.parameter(digit - '0');
    rebuilt = std::string(trim_blanks(rebuilt)) + after;
    copy_to_width(line, rebuilt);
  }
}

void gparc_command_prompt(std::string_view prompt, std::string& line, i64& pos, i64 option,
                          std::string& answer, std::string_view def, HelpRoutine help) {
  Question q = text_question(prompt, false, option, answer, def, help);
  q.command_prompt = true;
  text_entry(q, line, pos);
}

AnswersFromLineOnly::AnswersFromLineOnly() : before_(line_only) {
  line_only = true;
  line_end_replies = 0;
}
AnswersFromLineOnly::~AnswersFromLineOnly() { line_only = before_; }
bool answers_from_line_only() { return line_only; }
i64 line_end_replies_in_a_row() { return line_end_replies; }

namespace {

bool directive_character(char ch) { return ch == '?' || ch == '@' || ch == '#'; }

// True when the text holds a "?", "@" or "#": sixteen characters at a time
// where the text is long enough, a shorter text one by one.
bool holds_directive_character(std::string_view text) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i question = _mm_set1_epi8('?');
  const __m128i at_sign = _mm_set1_epi8('@');
  const __m128i hash = _mm_set1_epi8('#');
  const auto block_holds_one = [&](std::size_t at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, question), _mm_cmpeq_epi8(block, at_sign)),
                     _mm_cmpeq_epi8(block, hash));
    return _mm_movemask_epi8(hit) != 0;
  };
  if (text.size() >= 16) {
    for (; k + 16 <= text.size(); k += 16) {
      if (block_holds_one(k)) return true;
    }
    // The rest is looked at in the block that ends with the text: the
    // characters it shares with the block before are looked at again.
    return k < text.size() && block_holds_one(text.size() - 16);
  }
#endif
  for (; k < text.size(); ++k) {
    if (directive_character(text[k])) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string_view> keepable_line_text(std::string_view line) {
  if (!line_only || line_end_replies != 0) return std::nullopt;
  const std::string_view text = trim_blanks(line);
  if (holds_directive_character(text)) return std::nullopt;
  return text;
}

namespace detail {
void reset_command_prompt_state() {
  monitor_prompted = false;
  questions_after_end = 0;
}
}  // namespace detail

void gqarcd(std::string_view prompt, std::string& line, i64& pos, i64 option, std::string& answer,
            std::string_view def, HelpRoutine help) {
  ask(text_question(prompt, true, option, answer, def, help), line, pos);
}
void gqarc(std::string_view prompt, std::string& line, i64& pos, i64 option, std::string& answer,
           std::string_view def, HelpRoutine help) {
  ask(text_question(prompt, false, option, answer, def, help), line, pos);
}
void gqarid(std::string_view prompt, std::string& line, i64& pos, i64& answer, i64 def,
            HelpRoutine help) {
  ask(integer_question(prompt, true, answer, def, help), line, pos);
}
void gqari(std::string_view prompt, std::string& line, i64& pos, i64& answer, i64 def,
           HelpRoutine help) {
  ask(integer_question(prompt, false, answer, def, help), line, pos);
}
void gqarrd(std::string_view prompt, std::string& line, i64& pos, double& answer, double def,
            HelpRoutine help) {
  ask(real_question(prompt, true, answer, def, help), line, pos);
}
void gqarr(std::string_view prompt, std::string& line, i64& pos, double& answer, double def,
           HelpRoutine help) {
  ask(real_question(prompt, false, answer, def, help), line, pos);
}

void gparcd(std::string_view prompt, std::string& line, i64& pos, i64 option, std::string& answer,
            std::string_view def, HelpRoutine help) {
  text_entry(text_question(prompt, true, option, answer, def, help), line, pos);
}
void gparc(std::string_view prompt, std::string& line, i64& pos, i64 option, std::string& answer,
           std::string_view def, HelpRoutine help) {
  text_entry(text_question(prompt, false, option, answer, def, help), line, pos);
}
void gparid(std::string_view prompt, std::string& line, i64& pos, i64& answer, i64 def,
            HelpRoutine help) {
  number_entry(integer_question(prompt, true, answer, def, help), line, pos);
}
void gpari(std::string_view prompt, std::string& line, i64& pos, i64& answer, i64 def,
           HelpRoutine help) {
  number_entry(integer_question(prompt, false, answer, def, help), line, pos);
}
void gparrd(std::string_view prompt, std::string& line, i64& pos, double& answer, double def,
            HelpRoutine help) {
  number_entry(real_question(prompt, true, answer, def, help), line, pos);
}
void gparr(std::string_view prompt, std::string& line, i64& pos, double& answer, double def,
           HelpRoutine help) {
  number_entry(real_question(prompt, false, answer, def, help), line, pos);
}

DirectiveResult gptcm2(std::string& line, i64& pos, std::string_view answer, i64 item_start) {
  return handle_directive(line, pos, answer, item_start, nullptr);
}

DirectiveResult gptcm1(std::string& line, i64& pos, i64* int_answer) {
  const i64 n = size_of(line);
  if (!error_pending() || pos < 1 || pos > n) return DirectiveResult::done;
  const std::string item(part(line, pos, n));
  return handle_directive(line, pos, item, pos, int_answer);
}

i64 getext(std::string_view line, i64& pos, i64 option, std::string& answer,
           std::string_view def) {
  if (option <= 0) {
    st2err(1030, "GETEXT", "NO SUCH TYPE OPTION");
    return 0;
  }
  const i64 n = size_of(line);
  const i64 p = skip_blanks(line, question_start(pos, n));
  if (p > n || at(line, p) == ',') {
    pos = p;
    if (missing_text(def)) {
      st2err(1032, "GETEXT", "TEXT VALUE MISSING");
      return 0;
    }
    copy_to_width(answer, def);
    return size_of(def);
  }
  const Cut cut = cut_item(line, p, option, false);
  pos = cut.terminator;
  const i64 length = cut.empty ? 0 : size_of(cut.item);
  // The item is copied straight from the line, or first out of it when the
  // answer is the line's own storage.
  const std::less<const char*> before;
  const char* begin = answer.data();
  if (!before(cut.item.data(), begin) && before(cut.item.data(), begin + answer.size())) {
    copy_to_width(answer, std::string(cut.item));
  } else {
    copy_to_width(answer, cut.item);
  }
  return length;
}

void gparop(std::string_view prompt, std::string& line, i64& pos,
            std::span<const std::string> names, std::span<std::string> values,
            std::span<const std::string> defaults, i64& status, HelpRoutine help) {
  if (help == nullptr) help = nohelp;
  const std::size_t count = std::min({names.size(), values.size(), defaults.size()});
  for (std::size_t k = 0; k < count; ++k) copy_to_width(values[k], defaults[k]);
  status = -1;
  const i64 n = size_of(line);
  for (;;) {
    i64 p = question_start(pos, n);
    if (eolch(line, p)) {
      // Options read from a handed-in line end with it: no options.
      if (line_only) {
        pos = n + 1;
        return;
      }
      if (!trim_blanks(prompt).empty()) boutxt(output_unit(), prompt, size_of(prompt));
      std::fill(line.begin(), line.end(), ' ');
      if (!read_answer(sgteio.input(), line, pos, false)) return;
      p = 1;
      if (eolch(line, p)) {
        pos = n + 1;
        return;
      }
    }
    if (at(line, p) != '?') {
      pos = p - 1;
      break;
    }
    if (p + 1 <= n && at(line, p + 1) == '?') {
      std::string rest(part(line, p, n));
      help(trim_blanks(prompt), rest);
    }
    for (std::size_t k = 0; k < count; ++k) {
      std::string entry = " ";
      entry += trim_blanks(names[k]);
      entry += "  ";
      entry += trim_blanks(values[k]);
      output_line(entry);
    }
    output_line("");
    pos = n;  // the line is used up: prompt and read again
  }
  for (;;) {
    i64 p = pos + 1;
    if (eolch(line, p)) return;
    i64 last = pos;
    const i64 j = ncomp3(line, names.data(), static_cast<i64>(count), last);
    if (j < 1 || j > static_cast<i64>(count)) {
      st1err(1332, "GPAROP", "ILLEGAL OPTION");
      return;
    }
    status = 0;
    const std::string& name = names[static_cast<std::size_t>(j - 1)];
    std::string& value = values[static_cast<std::size_t>(j - 1)];
    if (name.find_first_of("=:") != std::string::npos) {
      i64 q = last;
      if (eolch(line, q) || (at(line, q) != '=' && at(line, q) != ':')) {
        st1err(1333, "GPAROP", "MISSING OPTION VALUE DELIMITER");
        return;
      }
      pos = q;
      getext(line, pos, 1, value, defaults[static_cast<std::size_t>(j - 1)]);
      if (error_pending()) return;
    } else {
      copy_to_width(value, "*");
      // The character after the word, a blank or a comma, is consumed with it.
      const bool separator = last <= n && (at(line, last) == ' ' || at(line, last) == ',');
      pos = separator ? last : last - 1;
    }
  }
}

void gparq(std::string_view text, std::string_view line, i64 pos) {
  i64 p = question_start(pos, size_of(line));
  if (!eolch(line, p)) return;
  std::string out = " ";
  out += trim_blanks(text);
  output_line(out);
  unit_flush(output_unit());
}

namespace {

void long_text(bool shown, std::string_view prompt, std::string& line, i64& pos, i64 option,
               std::string& answer, std::string_view def, HelpRoutine help) {
  const char terminator = static_cast<char>(option);
  std::string piece(kPieceWidth, ' ');
  const Outcome first = text_entry(text_question(prompt, shown, option, piece, def, help), line, pos);
  if (error_pending()) return;
  if (first.took_default) {
    copy_to_width(answer, def);
    return;
  }
  // A piece ends the text when it holds the terminating character or was
  // cut at it.
  auto ends_text = [&] {
    const bool on_terminator =
        pos >= 1 && pos <= size_of(line) && at(line, pos) == terminator;
    return on_terminator || piece.find(terminator) != std::string::npos;
  };
  std::string text;
  const std::string end_default(1, terminator);
  for (;;) {
    const bool last = ends_text();
    text += trim_blanks(piece);
    if (text.size() > answer.size()) {
      st2err(1269, "GPARL", "TOO LONG INPUT");
      return;
    }
    if (last) break;
    text_entry(text_question("& ", false, option, piece, end_default, help), line, pos);
    if (error_pending()) return;
  }
  copy_to_width(answer, text);
}

}  // namespace

void gparl(std::string_view prompt, std::string& line, i64& pos, i64 option, std::string& answer,
           std::string_view def, HelpRoutine help) {
  long_text(false, prompt, line, pos, option, answer, def, help);
}

void gparld(std::string_view prompt, std::string& line, i64& pos, i64 option,
            std::string& answer, std::string_view def, HelpRoutine help) {
  long_text(true, prompt, line, pos, option, answer, def, help);
}

bool eolch(std::string_view text, i64& pos, i64 length) {
  const i64 n = (length < 0 || length > size_of(text)) ? size_of(text) : length;
  if (pos < 1) pos = 1;
  if (pos <= n) {
    // Mostly the position is already on a character: the search would stay
    // there.
    const char here = text[static_cast<std::size_t>(pos - 1)];
    if (here != ' ' && here != '\t') return false;
    const std::string_view line = text.substr(0, static_cast<std::size_t>(n));
    pos = static_cast<i64>(first_non_blank(line, static_cast<std::size_t>(pos - 1))) + 1;
  }
  if (pos > n) pos = n + 1;
  return pos > n;
}

i64 nxtrct(std::string_view text, i64& pos, std::string_view chars, i64 length) {
  if (eolch(text, pos, length)) return 0;
  const std::size_t k = chars.find(at(text, pos));
  return k == std::string_view::npos ? 0 : static_cast<i64>(k) + 1;
}

void capson(std::string& text) {
  // Raising leaves every character but a-z as it was, so the blank rest of a
  // fixed-width text may be raised or passed over alike: a short text is
  // raised whole, in a few blocks, rather than trimmed first; a long one
  // (mostly blank) only up to its last other character.
  constexpr std::size_t kRaisedWhole = 64;
  raise_letters(text, text.size() <= kRaisedWhole ? text.size() : trim_blanks(text).size());
}

bool yeschk(std::string_view text) {
  return !text.empty() && (text[0] == 'Y' || text[0] == 'y');
}

}  // namespace vn
