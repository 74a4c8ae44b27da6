/*
 * Questions and messages go to the support library. The end of the input shows as one code in the
 * shared fel1 state, which the guard's destructor reads, so clearing that error before the guard
 * goes out of scope keeps the changes.
 */
#include "diffusion/console/settings_dialogue.hpp"

#include <algorithm>

#include "support/support.hpp"

namespace vn {

namespace {
// The code the question engine leaves when the input ended inside a
// question.
constexpr i64 kEndOfInput = 1040;
}  // namespace

void settings_message(std::string_view text) {
  logtofileandfirelogevent(output_unit(), concat({" ", text}));
}

bool ask_yes(std::string_view prompt, std::string& line, i64& pos, bool default_yes) {
  std::string answer(3, ' ');
  gparcd(prompt, line, pos, 1, answer, default_yes ? "YES" : "NO", filhlp);
  return yeschk(answer);
}

bool input_ended() { return fel1.code == kEndOfInput; }

EndOfInputGuard::EndOfInputGuard(Ws w) : w_(w) {
  i64 used = highest_used_word(w);
  // Only a positive view size limits the copy.
  if (w.size() > 0) used = std::min<i64>(used, w.size());
  if (used > 0) copy_.assign(w.data(), w.data() + used);
}

EndOfInputGuard::~EndOfInputGuard() {
  if (input_ended() && !copy_.empty()) std::copy(copy_.begin(), copy_.end(), w_.data());
}

}  // namespace vn
