// The commands with which an experiment file or the ED_EXP user describes
// an equilibrium for the assessment: its experiments, weight, label and
// comment, alternate conditions, saved weight sets, and the symbols that
// export values to or import them from the optimising variables. Each acts
// on the current equilibrium; errors are left for the end-of-command check.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr i64 kLabelWidth = 4;
// Re-asks of LABEL_DATA in the editor before it gives up.
constexpr i64 kMaxLabelAsks = 100;
// Characters of the comment buffer that hold text; the last position is
// kept for the "!" that ends each comment line.
constexpr i64 kCommentText = 399;

i64 at_code(char c) { return static_cast<unsigned char>(c); }

// A text answer of `width` characters, upper case, without trailing blanks.
std::string upper_trimmed(const std::string& answer) {
  return to_upper(trim_blanks(answer));
}

// A number, or else a symbol of the workspace (its index); 1665 "NO SUCH
// SYMBOL" when it is neither.
bool number_or_symbol(const std::string& text, double& value, i64& symbol, Ws w) {
  symbol = 0;
  i64 p = 1;
  const std::string item(trim_blanks(text));
  getrel(item, p, value);
  if (!error_pending() && p > static_cast<i64>(item.size())) return true;
  reserr();
  symbol = iqcons(to_upper(item), w);
  if (symbol <= 0) {
    symbol = 0;
    st2err(1665, "QCOMPM", "NO SUCH SYMBOL");
    return false;
  }
  return true;
}

// Position (1-based) of the first character of the next item after the
// question position p, or the line's length + 1.
i64 item_start(const std::string& line, i64 p) {
  i64 q = std::max<i64>(p + 1, 1);
  while (q <= static_cast<i64>(line.size()) && line[static_cast<std::size_t>(q - 1)] == ' ') ++q;
  return q;
}

// One experiment of the text in LINE stored (or removed) in the current
// equilibrium. False when it failed with the error set.
bool one_experiment(Rova3Call& c) {
  Rova3ConsoleState& st = rova3_console_state();
  std::string& line = st.line;
  i64 relation = 0;
  i64 pos = 0;
  const std::size_t greater = line.find('>');
  const std::size_t less = line.find('<');
  if (greater != std::string::npos) {
    line[greater] = '=';
    relation = 1;
  } else if (less != std::string::npos) {
    line[less] = '=';
    relation = -1;
  } else if (line.find('=') == std::string::npos) {
    // No relation written: asked for, and the quantity then runs to the
    // end of the text.
    std::string delimiter(1, ' ');
    pos = -1;
    gparcd("Delimiter ", line, pos, 1, delimiter, "=", filhlp);
    if (error_pending()) return false;
    relation = delimiter[0] == '>' ? 1 : (delimiter[0] == '<' ? -1 : 0);
    pos = -1;
  }

  std::string quantity(line.size(), ' ');
  gparc("Function or state variable expression: ", line, pos, at_code('='), quantity,
        kMissingText, filhlp);
  if (error_pending()) {
    reserr();
    std::fill(quantity.begin(), quantity.end(), ' ');
  }
  i64 nterms = 0;
  i64 code = 0;
  i64 indices[4 * kMaxConditionTerms] = {};
  double factors[kMaxConditionTerms] = {};
  i64 symbol = 0;
  {
    std::string text = quantity;
    qbdsvx(text, nterms, code, indices, factors, c.rova3, c.rez);
  }
  if (error_pending()) {
    reserr();
    symbol = iqcons(upper_trimmed(quantity), c.rova3);
    if (symbol <= 0) {
      st2err(1664, "QCOMPM", "ILLEGAL EXPERIMENT");
      return false;
    }
    code = 0;
    qcrevl(symbol, c.rova3);
  }

  std::string value_text(line.size(), ' ');
  const i64 value_at = item_start(line, pos);
  gparc("Value or constant", line, pos, at_code(':'), value_text, kMissingText, filhlp);
  if (error_pending()) return false;
  const std::string_view head = std::string_view(trim_blanks(value_text)).substr(0, 4);
  if (head == "NONE" || head == "none") {
    qsexpr(1, relation, symbol, code, indices, 0.0, 0.0, -1, -1, 0, c.rova3);
    return !error_pending();
  }
  double value = 0.0;
  i64 value_symbol = 0;
  {
    // A number followed by more text without ":" in between: the rest is
    // the uncertainty.
    const std::string item(trim_blanks(value_text));
    i64 p = 1;
    getrel(item, p, value);
    const bool number = !error_pending();
    reserr();
    if (number && p <= static_cast<i64>(item.size()) &&
        !trim_blanks(std::string_view(item).substr(static_cast<std::size_t>(p - 1))).empty()) {
      console_message(" WARNING, MISSING : BETWEEN VALUE AND UNCERTAINITY");
      pos = value_at + p - 2;
    } else if (!number_or_symbol(value_text, value, value_symbol, c.rova3)) {
      return false;
    }
  }

  std::string uncertainty_text(line.size(), ' ');
  gparc("Uncertainity", line, pos, 1, uncertainty_text, kMissingText, filhlp);
  if (error_pending()) return false;
  i64 relative = 0;
  const i64 last = lens(uncertainty_text);
  if (last > 0 && uncertainty_text[static_cast<std::size_t>(last - 1)] == '%') {
    uncertainty_text[static_cast<std::size_t>(last - 1)] = ' ';
    relative = 1;
  }
  double uncertainty = 0.0;
  i64 uncertainty_symbol = 0;
  if (!number_or_symbol(uncertainty_text, uncertainty, uncertainty_symbol, c.rova3)) return false;
  qsexpr(1, relation, symbol, code, indices, value, uncertainty, value_symbol, uncertainty_symbol,
         relative, c.rova3);
  return !error_pending();
}

// The current equilibrium's first phase record, 0 when it has none (or
// there is no current equilibrium: the error is then set).
i64 first_phase_record(Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return 0;
  return w[eq + eqw::kPhases];
}

std::string label_of(i64 phase_record, Ws w) {
  if (phase_record <= 0 || w[phase_record + zpw::kLabel] == 0) return std::string(kLabelWidth, ' ');
  return loadc(kLabelWidth, w.at(phase_record + zpw::kLabel));
}

// True when the label, without trailing blanks, is a whole word of the
// answer: after a blank or at its start, and followed by a blank.
bool label_listed(std::string_view label, const std::string& answer) {
  const std::string_view l = trim_blanks(label);
  if (l.empty()) return false;
  const std::string padded = std::string(answer) + " ";
  for (std::size_t at = padded.find(l); at != std::string::npos; at = padded.find(l, at + 1)) {
    const bool starts = at == 0 || padded[at - 1] == ' ';
    const std::size_t end = at + l.size();
    if (starts && end < padded.size() && padded[end] == ' ') return true;
  }
  return false;
}

// Stores the weight in every labelled equilibrium whose label the answer
// names; the current equilibrium stays current.
void weight_by_labels(double weight, const std::string& answer, Ws w) {
  i64 current = 0;
  qfnoeq(5, current, w);
  if (error_pending()) return;
  i64 number = 0;
  qfnoeq(3, number, w);
  i64 changed = 0;
  for (i64 before = -1; number != before;) {
    qseleq(number, w);
    if (error_pending()) return;
    const i64 eq = iqpreq(w);
    const i64 p = w[eq + eqw::kPhases];
    if (p > 0 && w[p + zpw::kLabel] != 0 && label_listed(label_of(p, w), answer)) {
      storr(eq + eqw::kWeight, w, weight);
      ++changed;
    }
    before = number;
    qfnoeq(1, number, w);
  }
  qseleq(current, w);
  if (error_pending()) return;
  console_message(list_directed({" Changed weight on ", changed, " equilibria."}));
}

// The equilibrium number of a reference that qfilas read.
i64 referenced(i64 kind, i64 number, Ws w) {
  if (kind == 0) return number;
  qfnoeq(kind, number, w);
  return number;
}

}  // namespace

CommandEnd experiment(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  const std::string_view rest =
      pos < static_cast<i64>(st.line.size()) ? std::string_view(st.line).substr(static_cast<std::size_t>(std::max<i64>(pos, 0)))
                                             : std::string_view();
  copy_to_width(st.xpers, rest);
  const std::string& xpers = st.xpers;
  const i64 end = lens(xpers);
  std::size_t k = 0;
  for (;;) {
    if (static_cast<i64>(k) >= end) return CommandEnd::check;
    const std::size_t colon = xpers.find(':', k);
    std::string_view one;
    if (colon == std::string::npos || static_cast<i64>(colon) >= end) {
      one = std::string_view(xpers).substr(k, static_cast<std::size_t>(end) - k);
      k = static_cast<std::size_t>(end);
    } else {
      std::size_t stop = xpers.find_first_of(", ", colon);
      if (stop == std::string::npos || static_cast<i64>(stop) > end) stop = static_cast<std::size_t>(end);
      one = std::string_view(xpers).substr(k, stop - k);
      k = stop + 1;
    }
    if (trim_blanks(one).empty()) continue;
    copy_to_width(st.line, one);
    if (!one_experiment(c)) return CommandEnd::check;
  }
}

CommandEnd set_weight(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  double weight = 1.0;
  gparrd("Value", st.line, pos, weight, 1.0, filhlp);
  if (error_pending()) return CommandEnd::check;
  weight = std::fabs(weight);
  std::string answer(80, ' ');
  gparcd("Equilibria (range) or label(s)", st.line, pos, 5, answer, "PRESENT", filhlp);
  if (error_pending()) return CommandEnd::check;
  const std::string upper = to_upper(answer);
  const std::string_view text = trim_blanks(upper);
  if (text.starts_with("PRESENT")) {
    const i64 eq = iqpreq(c.rova3);
    if (eq != 0) storr(eq + eqw::kWeight, c.rova3, weight);
    return CommandEnd::check;
  }
  if (text.starts_with("A")) {
    weight_by_labels(weight, std::string(text), c.rova3);
    return CommandEnd::check;
  }
  i64 p = 1;
  i64 kind = 0;
  i64 number = 0;
  qfilas(text, p, kind, number);
  if (error_pending()) return CommandEnd::check;
  const i64 first = referenced(kind, number, c.rova3);
  if (error_pending()) return CommandEnd::check;
  i64 last = first;
  qfilas(text, p, kind, number);
  if (error_pending()) {
    reserr();
  } else {
    last = std::abs(referenced(kind, number, c.rova3));
    if (error_pending()) return CommandEnd::check;
  }
  qmsetw(first, last, weight, c.rova3);
  return CommandEnd::check;
}

CommandEnd label_data(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  const i64 p = first_phase_record(c.rova3);
  if (p <= 0) return CommandEnd::check;
  const std::string def =
      c.rova3[p + zpw::kLabel] != 0 ? label_of(p, c.rova3) : st.lab1;
  std::string label(kLabelWidth, ' ');
  for (i64 asked = 1;; ++asked) {
    std::fill(label.begin(), label.end(), ' ');
    gparcd("Label?", st.line, pos, 1, label, trim_blanks(def), filhlp);
    if (error_pending()) return CommandEnd::check;
    capson(label);
    if (label[0] == 'A') break;
    console_message(" A label must start with the letter A");
    if (c.mode != MonitorMode::edit || asked >= kMaxLabelAsks) {
      st2err(1699, "QBQUIM", "Illegal label");
      return CommandEnd::check;
    }
    // The next answer is typed.
    pos = static_cast<i64>(st.line.size());
  }
  for (std::size_t k = 1; k < label.size(); ++k) {
    if (static_cast<unsigned char>(label[k]) < ' ') label[k] = ' ';
  }
  c.rova3[p + zpw::kLabel] = 0;
  storc(kLabelWidth, c.rova3.at(p + zpw::kLabel), label);
  st.lab1 = label;
  return CommandEnd::check;
}

CommandEnd comment(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  if (c.mode != MonitorMode::compile) {
    console_message(" Sorry, not available interactively");
    return CommandEnd::loop;
  }
  // The text begins at the second character after the command word.
  const std::size_t from = static_cast<std::size_t>(std::max<i64>(pos, 0));
  const std::string_view text =
      from < st.line.size() ? std::string_view(st.line).substr(from) : std::string_view();
  // The text fills the buffer up to its last text position; the "!" goes
  // behind the last non-blank character and stays inside the buffer.
  const i64 at = std::max<i64>(st.ipopcom, 1);
  const std::size_t room = static_cast<std::size_t>(std::max<i64>(kCommentText - at + 1, 0));
  const std::string_view taken = text.substr(0, std::min(room, text.size()));
  if (!taken.empty()) std::copy(taken.begin(), taken.end(), st.popcom.begin() + (at - 1));
  const i64 n = std::min<i64>(lens(st.popcom.substr(0, static_cast<std::size_t>(kCommentText))),
                              kCommentText);
  st.popcom[static_cast<std::size_t>(n)] = '!';
  st.ipopcom = n + 2;
  return CommandEnd::check;
}

CommandEnd set_alternate_condition(Rova3Call& c, i64& pos) {
  qbseta(rova3_console_state().line, pos, static_cast<i64>(c.mode), c.rova3, c.rez);
  return CommandEnd::check;
}

CommandEnd store_all_weights(Rova3Call& c, i64& pos) {
  std::string description(256, ' ');
  gparcd("Comment line: ", rova3_console_state().line, pos, 5, description, "*", filhlp);
  if (error_pending()) return CommandEnd::check;
  qbsws(-1, trim_blanks(description), c.rova3);
  return CommandEnd::check;
}

CommandEnd restore_all_weights(Rova3Call& c, i64& pos) {
  i64 set = 0;
  gparid("Set number (0 for list)", rova3_console_state().line, pos, set, 0, filhlp);
  if (error_pending()) return CommandEnd::check;
  qbsws(set, "", c.rova3);
  return CommandEnd::check;
}

namespace {

// The symbol named by the answer to the prompt and the integer after its
// "#"; 0 with the error set when either fails.
i64 symbol_and_variable(Rova3Call& c, i64& pos, std::string_view prompt, i64& variable) {
  Rova3ConsoleState& st = rova3_console_state();
  std::string name(80, ' ');
  gparc(prompt, st.line, pos, at_code('#'), name, kMissingText, filhlp);
  if (error_pending()) return 0;
  const i64 symbol = iqcons(upper_trimmed(name), c.rova3);
  if (symbol <= 0) {
    st2err(1665, "QCOMPM", "NO SUCH SYMBOL");
    return 0;
  }
  i64 p = pos + 1;
  getint(st.line, p, variable);
  if (error_pending()) return 0;
  pos = p - 1;
  return symbol;
}

// The values of the imports and exports applied, T and P to REZ.
void apply_exchange(Rova3Call& c) {
  if (assessment_hooks.qexter) assessment_hooks.qexter(c.rova3, c.store);
  if (!error_pending()) qptini(c.rova3, c.rez);
}

}  // namespace

CommandEnd export_symbol(Rova3Call& c, i64& pos) {
  i64 variable = 0;
  const i64 s = symbol_and_variable(c, pos, "Function name: ", variable);
  if (s == 0) return CommandEnd::check;
  if (variable < 6 || variable > 50) {
    st2err(1698, "QCOMPM", "EXPORT TO VARIABLE 6-50 ONLY");
    return CommandEnd::check;
  }
  if (c.rova3[s + syw::kFunction] <= 0) {
    st2err(1665, "QCOMPM", "ILLEGAL EXPORT");
    return CommandEnd::check;
  }
  c.rova3[s + syw::kKind] = variable;
  apply_exchange(c);
  return CommandEnd::check;
}

CommandEnd import_symbol(Rova3Call& c, i64& pos) {
  i64 variable = 0;
  const i64 s = symbol_and_variable(c, pos, "Constant name: ", variable);
  if (s == 0) return CommandEnd::check;
  // Only a plain constant takes a variable's value, and only from a
  // variable that exists: 0 or below would leave it plain or make it look
  // like a function.
  if (variable < 1 || c.rova3[s + syw::kFunction] != 0) {
    st2err(1665, "QCOMPM", "ILLEGAL IMPORT");
    return CommandEnd::check;
  }
  c.rova3[s + syw::kFunction] = -variable;
  apply_exchange(c);
  return CommandEnd::check;
}

}  // namespace vn
