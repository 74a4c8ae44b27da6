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

// One state variable filling the whole text.
bool whole_variable(std::string_view text, i64& code, i64* indices, Ws w, Ws g) {
  // A blank ends a name without indices.
  const std::string padded = std::string(text) + ' ';
  i64 pos = 1;
  i64 no_index = 0;
  qvfind(padded, pos, code, no_index, indices, w, g);
  if (error_pending()) return false;
  if (pos <= static_cast<i64>(text.size())) {
    qfvarn_syntax_error();
    return false;
  }
  return true;
}

// The denominator of a dot derivative: terms [sign][factor*]variable of one
// state variable, at most 20; false with the error set when it does not
// read.
bool read_denominator(std::string_view rest, i64& terms, i64& term_code, i64* term_indices,
                      double* factors, Ws w, Ws g) {
  terms = 0;
  std::string compact;
  for (const char c : rest) {
    if (c != ' ') compact += c;
  }
  rest = compact;
  if (rest.empty()) {
    qfvarn_syntax_error();
    return false;
  }
  while (!rest.empty()) {
    double factor = 1.0;
    if (rest[0] == '+' || rest[0] == '-') {
      if (rest[0] == '-') factor = -1.0;
      rest.remove_prefix(1);
    }
    std::size_t end = 0;
    int depth = 0;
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
        qfvarn_syntax_error();
        return false;
      }
      factor *= f;
      term.remove_prefix(star + 1);
    }
    if (terms == kMaxConditionTerms) {
      qfvarn_syntax_error();
      return false;
    }
    i64 c = 0;
    if (!whole_variable(term, c, term_indices + 4 * terms, w, g)) return false;
    if (terms > 0 && c != term_code) {
      qfvarn_syntax_error();
      return false;
    }
    term_code = c;
    factors[terms] = factor;
    ++terms;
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
