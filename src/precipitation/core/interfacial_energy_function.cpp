/*
 * Turns expression text in R and T into a function tree, and gives hosts two text helpers that
 * treat trailing blanks as padding. An expression passes from the reader to the compiler only when
 * reading it left no error pending.
 */
#include "precipitation/core/interfacial_energy_function.hpp"

#include <array>
#include <cstddef>

#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/help.hpp"
#include "support/text.hpp"

namespace vn {
namespace {

constexpr std::size_t kPromptWidth = 80;
constexpr std::size_t kFunctionWidth = 512;

}  // namespace

void tkesef(i64& root, std::string& text, i64& pos, Ws w, i64 length) {
  i64 code = 0;
  // An error left from earlier is cleared first, since the test after gzrfun would take it for a
  // failed read and skip the compilation.
  if (sg1err(code)) reserr();
  root = 0;
  std::array<std::string, 2> names = {fixed_width("R", 16), fixed_width("T", 16)};
  std::string prompt(kPromptWidth, ' ');
  i64 ppos = 1;
  putprp("SIGMA", 2, names, prompt, ppos);
  prompt = concat({trim_blanks(prompt), " "});
  std::string function(kFunctionWidth, ' ');
  std::string line = length >= 0 && static_cast<std::size_t>(length) < text.size()
                         ? text.substr(0, static_cast<std::size_t>(length))
                         : text;
  gzrfun(prompt, line, pos, function, nohelp);
  if (!error_pending()) {
    std::array<i64, 2> addresses{};
    i64 at = 1;
    i64 used = 0;
    putfun(function, at, 2, names, addresses, root, used, w);
  }
  sg1err(code);
}

void catstr(std::string& result, std::string_view a, std::string_view b) {
  const std::string joined = concat({trim_blanks(a), trim_blanks(b)});
  // The copy stops at the shorter length: "AB  " and "C" put into "xxxxx" give "ABCxx".
  const std::size_t n = std::min(joined.size(), result.size());
  result.replace(0, n, joined, 0, n);
}

i64 strlen(std::string_view text) { return static_cast<i64>(trim_blanks(text).size()); }

}  // namespace vn
