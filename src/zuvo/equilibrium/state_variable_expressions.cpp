#include "zuvo/equilibrium/state_variable_expressions.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/outside_services.hpp"
#include "support/question_replies.hpp"
#include "support/reused_text.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/component_names.hpp"
#include "zuvo/equilibrium/console_blocks.hpp"
#include "zuvo/equilibrium/state_variable_table.hpp"
#include "zuvo/equilibrium/state_variables.hpp"

namespace vn {

namespace {

// Length of the buffer a single state variable is parsed in.
constexpr std::size_t kVariableBuffer = 80;

i64 length_of(const std::string& text) { return static_cast<i64>(text.size()); }
char at(const std::string& text, i64 pos) { return text[static_cast<std::size_t>(pos - 1)]; }

void expression_error(std::string_view message) { st2err(1, "", message); }

// The factor of a term from pos (the first character to read), asking
// "Factor: " when only blanks remain. A sign without a number gives -1 or
// 1 with the position behind it; no number at all gives 1 with the position
// back at the start of the term. A "*" right after a number is passed, and
// so is the "," that answers the question with its default.
double read_factor(std::string& text, i64& pos, i64 term_start, bool& asked) {
  double factor = 1.0;
  i64 p = pos;
  asked = eolch(text, p);
  if (asked) {
    p = length_of(text);
    gparr("Factor: ", text, p, factor, 1.0, filhlp);
    term_start = 1;
  } else {
    getrel(text, p, factor);
  }
  i64 code = 0;
  if (sg2err(code)) {
    reserr();
    if (code == 1036) {
      factor = -1.0;
    } else if (code == 1035) {
      factor = 1.0;
    } else {
      factor = 1.0;
      p = term_start;
    }
  } else if (p <= length_of(text) && (at(text, p) == '*' || (asked && at(text, p) == ','))) {
    ++p;
  }
  pos = p;
  return factor;
}

// The state variable at pos (qbidsv); `plain` tells that it was in the
// text and that reading it asked nothing and looked up nothing but, when
// `component` is not empty, the component qgscma finds by that text.
void identify(std::string& text, i64& pos, i64& code, i64* indices, bool& plain,
              std::string* component, Ws w, Ws g) {
  plain = false;
  i64 start = std::max<i64>(pos, 1);
  const bool known = !eolch(text, start);
  i64 at_item = start - 1;
  ReusedText buffer_text(kVariableBuffer);
  std::string& buffer = buffer_text.text();
  gparc("State variable: ", text, at_item, 2, buffer, kMissingText, filhlp);
  if (error_pending()) return;
  const i64 item_length = lens(buffer);
  // A ")" after blanks behind the item closes it: X(FE ) reads as X(FE).
  i64 after = at_item;
  i64 close = 0;
  if (!eolch(text, after) && at(text, after) == ')' &&
      item_length < static_cast<i64>(kVariableBuffer)) {
    buffer[static_cast<std::size_t>(item_length)] = ')';
    close = after;
  }
  capson(buffer);
  i64 parsed = 1;
  i64 no_index = 0;
  qvfind(buffer, parsed, code, no_index, indices, w, g);
  if (error_pending()) return;
  const LastVariableRead& read = last_variable_read();
  plain = known && read.lookup != VariableLookup::kOther;
  if (component != nullptr) {
    if (read.lookup == VariableLookup::kComponent) {
      component->assign(read.component);
    } else {
      component->clear();
    }
  }
  if (!known) {
    pos = at_item;
  } else if (close != 0 && parsed - 1 > item_length) {
    pos = close + 1;
  } else {
    pos = start + parsed - 1;
  }
}

// Expressions read from their text and component names alone, by that
// text (and whether illegal variables are refused): every term is in the
// text and is a state variable that takes no index (T, P, ...) or one
// component index (N(CU), X(*), ...; qvfind's last_variable_read), so that
// no term is a kinetic variable, whose reading registers it; and the text
// holds no "?", "@" or "#" (help, directives, macro parameters). Reading
// such a text again gives the same terms with the components that the
// same names give then, so the terms are taken from here and only the
// components are looked up again. While answers come from a line only,
// the questions read items and leave no end-of-line reply in a row
// behind: kept only when there was none before. Nor is an error pending on
// entry.
struct KeptExpression {
  bool refuse_illegal = false;
  std::string text;
  std::size_t width = 0;
  i64 nterms = 0;
  i64 code = 0;
  std::array<double, kMaxConditionTerms> factors{};
  std::array<i64, 4 * kMaxConditionTerms> indices{};
  // By term, the text its component is looked up by; empty: none.
  std::array<std::string, kMaxConditionTerms> components;
};

// The text of an expression whose terms may be kept, up to its last
// non-blank character.
std::optional<std::string_view> keepable_expression_text(const std::string& text) {
  if (error_pending()) return std::nullopt;
  if (answers_from_line_only() && line_end_replies_in_a_row() != 0) return std::nullopt;
  const std::string_view used = trim_blanks(text);
  for (const char ch : used) {
    if (ch == '?' || ch == '@' || ch == '#') return std::nullopt;
  }
  return used;
}

// The kept terms into the results, each component looked up again by its
// text; false, with no error left, when a look-up fails (the text is then
// read as it comes, which gives that failure).
bool replay(const KeptExpression& k, i64& nterms, i64& code, i64* indices, double* factors, Ws w,
            Ws g) {
  // What reading the terms leaves: the index words and the factor of
  // each, and the error state cleared (each term's reading sets an error
  // that it clears).
  reserr();
  const auto words = static_cast<std::size_t>(4 * k.nterms);
  std::copy(k.indices.begin(), k.indices.begin() + static_cast<std::ptrdiff_t>(words), indices);
  for (i64 t = 0; t < k.nterms; ++t) {
    const std::string& name = k.components[static_cast<std::size_t>(t)];
    if (name.empty()) continue;
    i64 component = 0;
    qgscma(name, component, w, g);
    if (error_pending()) {
      reserr();
      return false;
    }
    indices[4 * t] = component;
  }
  nterms = k.nterms;
  code = k.code;
  std::copy(k.factors.begin(), k.factors.begin() + k.nterms, factors);
  return true;
}

KeptTextAnswers<KeptExpression>& kept_expressions() {
  static KeptTextAnswers<KeptExpression> kept;
  return kept;
}

void read_terms(bool refuse_illegal, std::string& text, i64& nterms, i64& code, i64* indices,
                double* factors, bool& plain, std::string* components, Ws w, Ws g) {
  nterms = 0;
  code = 0;
  plain = true;
  i64 pos = 1;
  i64 term_start = 1;
  for (;;) {
    bool asked = false;
    const double factor = read_factor(text, pos, term_start, asked);
    i64 term_code = 0;
    i64 term[4] = {};
    bool plain_term = false;
    std::string* component =
        components != nullptr && nterms < kMaxConditionTerms ? &components[nterms] : nullptr;
    identify(text, pos, term_code, term, plain_term, component, w, g);
    plain = plain && !asked && plain_term;
    if (error_pending()) return;
    if (refuse_illegal && qbbvas(term_code, term)) return expression_error("ILLEGAL STATE VARIABLE");
    if (nterms > 0 && term_code != code) {
      return expression_error("ONE TYPE OF STATE VARIABLE ONLY!");
    }
    if (nterms == kMaxConditionTerms) {
      return expression_error("TOO MANY TERMS IN STATE VARIABLE EXPRESSION");
    }
    code = term_code;
    std::copy(term, term + 4, indices + 4 * nterms);
    factors[nterms] = factor;
    ++nterms;
    if (eolch(text, pos)) return;
    term_start = pos;
    const char c = at(text, pos);
    if (c == '=') return;
    if (c != '+' && c != '-') return expression_error("MISSING + OR - BETWEEN TERMS OR = LAST");
  }
}

void read_expression(bool refuse_illegal, std::string& text, i64& nterms, i64& code,
                     i64* indices, double* factors, Ws w, Ws g) {
  KeptTextAnswers<KeptExpression>& kept = kept_expressions();
  const std::optional<std::string_view> used = keepable_expression_text(text);
  if (used) {
    const auto same = [&](const KeptExpression& k) {
      return k.refuse_illegal == refuse_illegal && k.width == text.size() && k.text == *used;
    };
    const KeptExpression* k = kept.find(same);
    if (k != nullptr && replay(*k, nterms, code, indices, factors, w, g)) return;
  }
  KeptExpression entry;
  if (used) entry.text.assign(*used);
  bool plain = false;
  read_terms(refuse_illegal, text, nterms, code, indices, factors, plain,
             used ? entry.components.data() : nullptr, w, g);
  if (!used || !plain || error_pending()) return;
  if (answers_from_line_only() && line_end_replies_in_a_row() != 0) return;
  if (trim_blanks(text) != entry.text) return;
  entry.refuse_illegal = refuse_illegal;
  entry.width = text.size();
  entry.nterms = nterms;
  entry.code = code;
  std::copy(factors, factors + nterms, entry.factors.begin());
  std::copy(indices, indices + 4 * nterms, entry.indices.begin());
  kept.keep(std::move(entry));
}

}  // namespace

void qbdsv(std::string& text, i64& nterms, i64& code, i64* indices, double* factors, Ws w,
           Ws g) {
  read_expression(true, text, nterms, code, indices, factors, w, g);
}

void qbdsvx(std::string& text, i64& nterms, i64& code, i64* indices, double* factors, Ws w,
            Ws g) {
  read_expression(false, text, nterms, code, indices, factors, w, g);
}

void qbidsv(std::string& text, i64& pos, i64& code, i64* indices, Ws w, Ws g) {
  bool plain = false;
  identify(text, pos, code, indices, plain, nullptr, w, g);
}

bool qbbvas(i64 code, const i64* /*indices*/) {
  const i64 slot = state_variable_slot(code);
  return slot == 0 || qvari2.code(slot) < 0;
}

namespace {

// The database module reads the state variables of an order function.
bool register_database_state_variables() {
  database_hooks.qbidsv = &qbidsv;
  return true;
}

const bool database_state_variables_registered = register_database_state_variables();

}  // namespace

}  // namespace vn
