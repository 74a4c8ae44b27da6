/*
 * Reads a number or, failing that, evaluates a named symbol at the same place. dgnumv tries getrel
 * first and turns to the symbol tables only when that fails, after selecting the first
 * equilibrium.
 */
#include "diffusion/console/number_or_symbol.hpp"

#include <string>

#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/symbols.hpp"

namespace vn {

namespace {

constexpr std::size_t kWordLength = 80;

bool is_delimiter(char c) { return c == ' ' || c == '\t' || c == ','; }

// The word at pos (1-based), upper-cased; pos is left on the delimiter
// after it.
std::string next_word(std::string_view text, i64& pos) {
  std::size_t at = static_cast<std::size_t>(std::max<i64>(pos, 1) - 1);
  while (at < text.size() && is_delimiter(text[at])) ++at;
  const std::size_t from = at;
  while (at < text.size() && !is_delimiter(text[at])) ++at;
  // Moves past the whole word even when only its first 80 characters are kept; "X1, 5" read from
  // pos 1 gives X1 and pos 3.
  pos = static_cast<i64>(at) + 1;
  return to_upper(text.substr(from, std::min(at - from, kWordLength)));
}

}  // namespace

void dgnumv(std::string_view text, i64& pos, double& value, Ws rova3, Ws scratch, Ws rez) {
  if (error_pending()) return;
  const i64 start = pos;
  getrel(text, pos, value);
  if (!error_pending()) return;
  // The failed read must leave neither its error nor a moved pos behind, since the word is read
  // from the same place.
  reserr();
  pos = start;
  std::string select = "SELECT-EQ FIRST  ;!";
  i64 at = 0;
  qequic(select, at, rova3, scratch, rez);
  if (error_pending()) return;
  const std::string word = next_word(text, pos);
  if (word.starts_with("*")) {
    st2err(1234, "DGNUMV", "NOT AV VARIABLE");
    return;
  }
  if (word.empty() || iqcons(word, rova3) == 0) {
    st2err(1234, "dgnumv", "no such variable/constant");
    return;
  }
  i64 flag = 0;
  qteval(flag, rova3, rez);
  if (error_pending()) return;
  qgvalf(word, value, rova3, rez);
}

}  // namespace vn
