#include "zuvo/equilibrium/console_variable_names.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "support/error_state.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/console_blocks.hpp"
#include "zuvo/equilibrium/state_variable_expressions.hpp"
#include "zuvo/equilibrium/state_variables.hpp"

namespace vn {

namespace {

void qfvarn_syntax_error() {
  st2err(1659, "QFVARN", "SYNTAX ERROR IN VARIABLE SPECIFICATION");
}

// Position (from 0) of the "." that separates a dot derivative's numerator
// from its denominator: the first one outside parentheses, from `from` on.
std::size_t derivative_dot(std::string_view text, std::size_t from) {
  int depth = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
    if (text[i] == '.' && depth == 0) return i;
  }
  return std::string_view::npos;
}

// The denominator of a dot derivative, read as a state-variable
// expression; false with the error set when it does not read. A blank
// denominator does not read (the expression reader would ask for one).
bool read_denominator(std::string_view rest, i64& terms, i64& term_code, i64* term_indices,
                      double* factors, Ws w, Ws g) {
  std::string text(rest);
  if (text.find_first_not_of(' ') == std::string::npos) {
    qfvarn_syntax_error();
    return false;
  }
  qbdsv(text, terms, term_code, term_indices, factors, w, g);
  if (error_pending()) return false;
  // A derivative by a zero multiple of a variable has no value.
  if (std::any_of(factors, factors + terms, [](double f) { return f == 0.0; })) {
    qfvarn_syntax_error();
    return false;
  }
  return true;
}

}  // namespace

void qfvarn(std::string_view text, i64& pos, i64& code, i64* indices, i64& terms, i64& term_code,
            i64* term_indices, double* factors, Ws w, Ws g) {
  code = 0;
  terms = 0;
  term_code = 0;
  std::fill(indices, indices + 4, 0);
  if (pos < 1) pos = 1;
  // Upper case, and a blank after the text so that a name without indices
  // ends there.
  std::string t(text);
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  t += ' ';
  const std::size_t from = static_cast<std::size_t>(std::min<i64>(pos - 1, static_cast<i64>(t.size())));
  const std::size_t dot = derivative_dot(t, from);
  if (dot != std::string::npos) {
    // A denominator that does not read makes the text one state variable.
    if (read_denominator(std::string_view(t).substr(dot + 1), terms, term_code, term_indices,
                         factors, w, g)) {
      t[dot] = ' ';
    } else {
      reserr();
      terms = 0;
      term_code = 0;
    }
  }
  i64 no_index = 0;
  qvfind(t, pos, code, no_index, indices, w, g);
  if (error_pending()) terms = 0;
}

}  // namespace vn
