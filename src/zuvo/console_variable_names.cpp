/*
 * Splits a state-variable text, stripped of blanks and upper-cased, into a numerator and
 * denominator terms. derivative_dot finds the split, whole_variable hands each piece to qvfind and
 * refuses left-over characters, and qfvarn applies signs and factors. An error ends the parse at
 * once, and the outputs keep what was read so far.
 */
#include "zuvo/console_variable_names.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "support/error_state.hpp"
#include "support/text.hpp"
#include "zuvo/console_blocks.hpp"
#include "zuvo/state_variables.hpp"

namespace vn {

namespace {

void qfvarn_syntax_error() {
  st2err(1659, "QFVARN", "SYNTAX ERROR IN VARIABLE SPECIFICATION");
}

// Position (from 0) of the "." that separates a dot derivative's numerator
// from its denominator: the first one outside parentheses.
std::size_t derivative_dot(std::string_view text) {
  // The depth keeps a dot inside parentheses from splitting the text. In G.2.5*X(CR) the dot after
  // G is taken and the later one stays in the factor.
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
    if (text[i] == '.' && depth == 0) return i;
  }
  return std::string_view::npos;
}

// One state variable filling the whole text.
bool whole_variable(std::string_view text, i64& code, i64* indices, Ws w, Ws g) {
  // A blank ends a name without indices.
  const std::string padded = std::string(text) + ' ';
  i64 pos = 1;
  i64 no_index = 0;
  qvfind(padded, pos, code, no_index, indices, w, g);
  if (error_pending()) return false;
  // pos counts from 1, so a value still inside the text means qvfind stopped early.
  if (pos <= static_cast<i64>(text.size())) {
    qfvarn_syntax_error();
    return false;
  }
  return true;
}

}  // namespace

void qfvarn(std::string_view text, i64& code, i64* indices, i64& terms, i64& term_code,
            i64* term_indices, double* factors, Ws w, Ws g) {
  code = 0;
  terms = 0;
  term_code = 0;
  std::fill(indices, indices + 4, 0);
  std::string t;
  for (const char c : text) {
    if (c != ' ') t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const std::size_t dot = derivative_dot(t);
  if (!whole_variable(std::string_view(t).substr(0, dot), code, indices, w, g)) return;
  if (dot == std::string::npos) return;

  // Denominator: [sign][factor*]variable, repeated.
  std::string_view rest = std::string_view(t).substr(dot + 1);
  if (rest.empty()) return qfvarn_syntax_error();
  while (!rest.empty()) {
    double factor = 1.0;
    if (rest[0] == '+' || rest[0] == '-') {
      if (rest[0] == '-') factor = -1.0;
      rest.remove_prefix(1);
    }
    std::size_t end = 0;
    int depth = 0;
    // A sign ends the term only outside parentheses and past its first character, so each pass
    // takes at least one character and the outer loop ends.
    while (end < rest.size() && !(depth == 0 && end > 0 && (rest[end] == '+' || rest[end] == '-'))) {
      if (rest[end] == '(') ++depth;
      if (rest[end] == ')') --depth;
      ++end;
    }
    std::string_view term = rest.substr(0, end);
    rest.remove_prefix(end);
    const std::size_t star = term.find('*');
    if (star != std::string_view::npos) {
      const std::string number(term.substr(0, star));
      char* stop = nullptr;
      const double f = std::strtod(number.c_str(), &stop);
      if (number.empty() || stop != number.c_str() + number.size() || f == 0.0) {
        return qfvarn_syntax_error();
      }
      factor *= f;
      term.remove_prefix(star + 1);
    }
    // Checked before the writes: the caller's arrays need room for 20 factors and 80 index words.
    // G.2*X(CR)-X(NI) gives factors 2 and -1, with terms at 2.
    if (terms == kMaxConditionTerms) return qfvarn_syntax_error();
    i64 c = 0;
    if (!whole_variable(term, c, term_indices + 4 * terms, w, g)) return;
    // One term_code stands for the whole denominator, so every later term must match the first.
    if (terms > 0 && c != term_code) return qfvarn_syntax_error();
    term_code = c;
    factors[terms] = factor;
    ++terms;
  }
}

}  // namespace vn
