#include "zuvo/equilibrium/condition_command.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "support/question_replies.hpp"
#include "support/record_chain.hpp"
#include "support/reused_text.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/condition_suspension.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/console_blocks.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_expressions.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/symbols.hpp"

namespace vn {

namespace {

constexpr std::size_t kAnswerLength = 512;
constexpr std::size_t kDefaultLength = 20;
constexpr i64 kDefaultDigits = 10;
constexpr double kZeroAmount = 1.0e-50;
// The condition code of the temperature.
constexpr i64 kTemperatureCode = 1;
// Modes of the monitor that read uncertainties, and the console.
constexpr i64 kConsoleMode = 0;
constexpr i64 kCompileMode = 2;
constexpr i64 kEditMode = 3;

enum class Entry { set, alternate, direct };

i64 length_of(const std::string& text) { return static_cast<i64>(text.size()); }
char at(const std::string& text, i64 pos) { return text[static_cast<std::size_t>(pos - 1)]; }

// "*": every condition of the current equilibrium becomes inactive, and T
// and P are no longer fixed by one.
void remove_all_conditions(Ws zw, Ws w) {
  const i64 eq = iqpreq(zw);
  if (eq == 0) return;
  for (const i64 c : chain(zw, zw[eq + eqw::kConditions])) {
    zw[c + cnw::kStatus] = 0;
    const i64 kind = std::abs(zw[c + cnw::kCode]);
    if (kind != 1 && kind != 2) continue;
    i64 potential = 0;
    qpfind(potential, kind, 0, zw);
    if (error_pending()) return;
    zw[potential + ptw::kStatus] = 0;
  }
  qtpini(eq, zw, w);
}

// N, X, B and W of a component.
// A temperature condition must be above 0 K. A value that is not, or one
// so small that the condition keeps it as 0 (a typed exponent below -300
// already reads as 0, `typed_nonzero` says whether it was typed so), is
// refused with what is wrong with it, before anything is stored.
bool temperature_usable(double t, bool typed_nonzero) {
  if (t >= kSmallestConditionValue) return true;
  if (t < 0.0 || (t == 0.0 && !typed_nonzero)) {
    st2err(1122, "QBSETC", "Temperature must be positive");
  } else {
    st2err(1122, "QBSETC",
           "Temperature must be positive (a value below 1E-35 is too small and reads as 0)");
  }
  return false;
}

bool is_component_amount(i64 code) {
  return code == 101 || code == 102 || code == 111 || code == 113;
}

void zero_amount_advice() {
  logtofileandfirelogevent(
      output_unit(),
      std::string(" Convergence in the equilibrium calculation can be hard to reach with zero "
                  "amount conditions; It is recommended to suspend a component instead of "
                  "setting its amount to zero. Components can be suspended with the "
                  "MAKE_COMPONENT_SUSPENDED command."));
}

// True when the character at position p (1-based) of the text, right
// behind a number, is a letter or a control character other than TAB: the
// number was cut short ("1200X", a bell inside the digits). Any other
// character (a blank, the ";" that ends a command) ends the number as before.
bool glued_to_number(std::string_view text, i64 p) {
  if (p < 1 || p > static_cast<i64>(text.size())) return false;
  const unsigned char c = static_cast<unsigned char>(text[static_cast<std::size_t>(p - 1)]);
  if (c == '\t') return false;
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c < 32 || c == 127;
}

// The uncertainty of a condition in the experiment modes, read behind the
// value. Returns false with the error set when it names no symbol.
bool read_uncertainty(std::string& line, i64& pos, i64 mode, double& uncertainty,
                      i64& source, i64& relative, Ws zw) {
  i64 p = pos + 1;
  if (eolch(line, p)) {
    if (mode != kEditMode) return true;
  } else if (at(line, p) == ':') {
    pos = p;
  } else {
    if (at(line, p) == ',') pos = p;
    return true;
  }
  std::string answer(kAnswerLength, ' ');
  gparcd("Uncertainity", line, pos, 1, answer, kMissingText, filhlp);
  if (error_pending()) {
    reserr();
    return true;
  }
  const i64 last = lens(answer);
  if (last > 0 && answer[static_cast<std::size_t>(last - 1)] == '%') {
    answer[static_cast<std::size_t>(last - 1)] = ' ';
    relative = 1;
  }
  i64 q = 1;
  getrel(answer, q, uncertainty);
  if (!error_pending()) {
    source = 0;
    return true;
  }
  reserr();
  capson(answer);
  const i64 symbol = iqcons(trim_blanks(answer), zw);
  if (symbol <= 0) {
    st2err(1665, "QBSETC", "NO SUCH SYMBOL");
    return false;
  }
  source = symbol + 4;
  return true;
}

// The answers of a condition of a line handed in, by the line's text, its
// width, the position the condition is read from, the mode and the entry:
// the expression and the value read from the text. A line-only entry's
// questions read nothing but that text (and the count of end-of-line
// replies, 0 here); with no "?", "@" or "#" in it the same text gives the
// same answers, so a line sent again takes them from here. Kept only when
// the value was a number or NONE written in the text (not its default, a
// symbol or an uncertainty). The expression is read, and the condition
// set, anew each time.
struct KeptCondition {
  std::string text;
  std::size_t width = 0;
  i64 pos = 0;
  i64 mode = 0;
  Entry entry = Entry::set;
  std::string expression;
  double value = 0.0;
  i64 value_source = 0;
  i64 pos_after = 0;
};

KeptTextAnswers<KeptCondition>& kept_conditions() {
  static KeptTextAnswers<KeptCondition> kept;
  return kept;
}

// One condition of the line; false when the command ends (after "*" or
// an error).
bool set_one_condition(Entry entry, std::string& line, i64& pos, i64 mode, double given,
                       std::string_view direct_expression, Ws zw, Ws w) {
  i64 value_source = 0;
  i64 uncertainty_source = -1;
  double uncertainty = 0.0;
  i64 relative = 0;
  // The expression and the value are read into storage kept from one
  // condition to the next: the lines the engine hands in set conditions by
  // the thousand.
  ReusedText expression_text(kAnswerLength);
  std::string& expression = expression_text.text();
  // The answers kept from an earlier sending of the same line, or the key
  // to keep these under.
  KeptTextAnswers<KeptCondition>& kept = kept_conditions();
  const std::optional<std::string_view> keepable_text =
      entry == Entry::direct || mode >= kCompileMode ? std::nullopt : keepable_line_text(line);
  const bool usable = keepable_text.has_value();
  const std::string_view line_text = keepable_text.value_or(std::string_view{});
  // What a kept entry gives, copied: the store may change while the
  // condition is set.
  const auto same = [&](const KeptCondition& k) {
    return k.pos == pos && k.width == line.size() && k.mode == mode && k.entry == entry &&
           k.text == line_text;
  };
  const KeptCondition* found = usable ? kept.find(same) : nullptr;
  const bool known = found != nullptr;
  double known_value = 0.0;
  i64 known_source = 0;
  i64 known_pos = 0;
  if (known) {
    expression = found->expression;
    known_value = found->value;
    known_source = found->value_source;
    known_pos = found->pos_after;
  }
  KeptCondition entry_answers;
  if (usable && !known) {
    entry_answers.text.assign(line_text);
    entry_answers.width = line.size();
    entry_answers.pos = pos;
    entry_answers.mode = mode;
    entry_answers.entry = entry;
  }
  bool keepable = usable && !known;
  if (entry == Entry::direct) {
    copy_to_width(expression, direct_expression);
  } else if (!known) {
    gparc("State variable expression: ", line, pos, '=', expression, kMissingText, filhlp);
    if (error_pending()) {
      reserr();
      std::fill(expression.begin(), expression.end(), ' ');
      keepable = false;
    }
  }
  const std::size_t first = expression.find_first_not_of(' ');
  if (first != std::string::npos && expression[first] == '*') {
    remove_all_conditions(zw, w);
    return false;
  }

  i64 nterms = 0;
  i64 code = 0;
  i64 indices[4 * kMaxConditionTerms] = {};
  double factors[kMaxConditionTerms] = {};
  qbdsv(expression, nterms, code, indices, factors, zw, w);
  if (error_pending()) return false;

  double value = given;
  // Whether the value was typed with a nonzero digit: one that reads as 0
  // was too small, not zero.
  bool typed_nonzero = false;
  if (known) {
    // As reading the value: the current value of a one-term expression,
    // the default offered, is still evaluated.
    if (nterms == 1) {
      double current = 0.0;
      qvacal(0, code, indices, current, zw, w);
      if (error_pending()) return false;
    }
    value = known_value;
    value_source = known_source;
    pos = known_pos;
  } else if (entry != Entry::direct) {
    // The current value of a one-term expression is offered as default.
    double current = 0.0;
    if (nterms == 1) {
      qvacal(0, code, indices, current, zw, w);
      if (error_pending()) return false;
    }
    // Whether the value is written in the text: the question takes its
    // default at the end of the line or at a ",".
    i64 at_value = pos + 1;
    if (eolch(line, at_value) || at(line, at_value) == ',' || at(line, at_value) == '?') {
      keepable = false;
    }
    ReusedText shown_text(kDefaultLength);
    std::string& shown = shown_text.text();
    i64 at_default = 1;
    wrinum_lettered(shown, at_default, kDefaultDigits, 0, current);
    ReusedText answer_text(kAnswerLength);
    std::string& answer = answer_text.text();
    gparcd("Value ", line, pos, 1, answer, trim_blanks(shown), filhlp);
    if (error_pending()) return false;
    capson(answer);
    // An uncertainty written behind the value is read from its ":".
    const std::size_t colon = answer.find(':');
    if (colon != std::string::npos) {
      pos = pos - lens(answer) + static_cast<i64>(colon) - 1;
      std::fill(answer.begin() + static_cast<std::ptrdiff_t>(colon), answer.end(), ' ');
      keepable = false;
    }
    if (trim_blanks(answer).starts_with("NONE")) {
      value_source = -1;
    } else {
      i64 p = 1;
      getrel(answer, p, value);
      const std::string_view typed = trim_blanks(answer);
      typed_nonzero = typed.substr(0, typed.find_first_of("EeDd")).find_first_of("123456789") !=
                      std::string_view::npos;
      // "1200X" or a control character inside the digits is no number, and
      // no symbol either.
      if (!error_pending() && glued_to_number(answer, p)) st2err(1041, "QBSETC", "NO NUMBER");
      if (error_pending()) {
        reserr();
        const i64 symbol = iqcons(trim_blanks(answer), zw);
        // A table has no single value.
        if (symbol <= 0) {
          st2err(1600, "QBSETC", "NO SUCH CONST/VAR DEFINED");
          return false;
        }
        value_source = symbol;
        keepable = false;
      }
    }
    if (keepable && line_end_replies_in_a_row() == 0 && trim_blanks(line) == entry_answers.text) {
      entry_answers.expression = expression;
      entry_answers.value = value;
      entry_answers.value_source = value_source;
      entry_answers.pos_after = pos;
      kept.keep(std::move(entry_answers));
    }
  }
  if (value_source >= 0 && mode >= kCompileMode &&
      !read_uncertainty(line, pos, mode, uncertainty, uncertainty_source, relative, zw)) {
    return false;
  }

  if (value_source == 0 && nterms == 1 && code == kTemperatureCode &&
      !temperature_usable(value / factors[0], typed_nonzero)) {
    return false;
  }
  qscond(nterms, code, indices, factors, value, uncertainty, value_source, uncertainty_source,
         relative, zw, w);
  if (error_pending()) return false;
  if (value_source >= 0) {
    unsuspend_component_in_condition(code, indices, zw, w);
    if (error_pending()) return false;
  }
  if (value_source == 0 && mode == kConsoleMode && std::fabs(value) < kZeroAmount &&
      nterms == 1 && is_component_amount(code)) {
    zero_amount_advice();
  }
  if (entry == Entry::alternate) {
    qscond(nterms, code, indices, factors, value, uncertainty, -1, uncertainty_source, relative,
           zw, w);
    if (error_pending()) return false;
  }
  return entry != Entry::direct;
}

// The conditions of a line, one after the other. After a condition a ","
// is passed; a single character left at the end of the line stays unread.
void set_conditions(Entry entry, std::string& line, i64& pos, i64 mode, Ws zw, Ws w) {
  if (error_pending()) return;
  for (;;) {
    if (!set_one_condition(entry, line, pos, mode, 0.0, {}, zw, w)) return;
    i64 p = pos + 1;
    if (eolch(line, p) || p == lens(line)) return;
    pos = at(line, p) == ',' ? p : p - 1;
  }
}

}  // namespace

void native_qbsetc(std::string& line, i64& pos, i64 mode, Ws zw, Ws w) {
  set_conditions(Entry::set, line, pos, mode, zw, w);
}

void qbseta(std::string& line, i64& pos, i64 mode, Ws zw, Ws w) {
  set_conditions(Entry::alternate, line, pos, mode, zw, w);
}

void qbstcr(std::string_view expression, i64& pos, i64 mode, double value, Ws zw, Ws w) {
  if (error_pending()) return;
  std::string text(expression);
  pos = length_of(text);
  set_one_condition(Entry::direct, text, pos, mode, value, expression, zw, w);
  pos = std::min(pos, length_of(text));
}

}  // namespace vn
