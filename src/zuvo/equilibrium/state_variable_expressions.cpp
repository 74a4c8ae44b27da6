#include "zuvo/equilibrium/state_variable_expressions.hpp"

#include <algorithm>

#include "support/reused_text.hpp"
#include "support/support.hpp"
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
double read_factor(std::string& text, i64& pos, i64 term_start) {
  double factor = 1.0;
  i64 p = pos;
  const bool asked = eolch(text, p);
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

void read_expression(bool refuse_illegal, std::string& text, i64& nterms, i64& code,
                     i64* indices, double* factors, Ws w, Ws g) {
  nterms = 0;
  code = 0;
  i64 pos = 1;
  i64 term_start = 1;
  for (;;) {
    const double factor = read_factor(text, pos, term_start);
    i64 term_code = 0;
    i64 term[4] = {};
    qbidsv(text, pos, term_code, term, w, g);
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
  if (!known) {
    pos = at_item;
  } else if (close != 0 && parsed - 1 > item_length) {
    pos = close + 1;
  } else {
    pos = start + parsed - 1;
  }
}

bool qbbvas(i64 code, const i64* /*indices*/) {
  const i64 slot = state_variable_slot(code);
  return slot == 0 || qvari2.code(slot) < 0;
}

}  // namespace vn
