#include "support/range_questions.hpp"

#include <algorithm>

#include "support/error_state.hpp"

namespace vn {

namespace {

// The first asking and one more at the prompt.
constexpr i64 kAskings = 2;
// The question engine's error at the end of the input.
constexpr i64 kEndOfInputCode = 1040;

template <class T, class Ask>
bool ask_within(std::string& line, i64& pos, T& answer, const std::function<bool(T)>& fits,
                const RangeError& error, Ask ask) {
  for (i64 asked = 1;; ++asked) {
    ask();
    if (!error_pending()) {
      if (fits(answer)) return true;
      st2err(error.code, error.routine, error.message);
    }
    if (!ask_once_more(asked, line, pos)) return false;
  }
}

}  // namespace

bool ask_once_more(i64 asked, std::string& line, i64& pos) {
  // The end of the input, and a line handed in by a host (which has no
  // prompt to ask at), end the command at once.
  if (asked >= kAskings || fel1.code == kEndOfInputCode || answers_from_line_only()) return false;
  i64 code = 0;
  sg1err(code);
  reserr();
  std::fill(line.begin(), line.end(), ' ');
  pos = static_cast<i64>(line.size());
  return true;
}

bool ask_real_within(std::string_view prompt, std::string& line, i64& pos, double& answer, double def,
                     HelpRoutine help, const std::function<bool(double)>& fits, const RangeError& error) {
  return ask_within<double>(line, pos, answer, fits, error,
                            [&] { gparrd(prompt, line, pos, answer, def, help); });
}

bool ask_integer_within(std::string_view prompt, std::string& line, i64& pos, i64& answer, i64 def,
                        HelpRoutine help, const std::function<bool(i64)>& fits, const RangeError& error) {
  return ask_within<i64>(line, pos, answer, fits, error,
                         [&] { gparid(prompt, line, pos, answer, def, help); });
}

bool ask_integer_shown_within(std::string_view prompt, std::string& line, i64& pos, i64& answer, i64 def,
                              HelpRoutine help, const std::function<bool(i64)>& fits,
                              const RangeError& error) {
  return ask_within<i64>(line, pos, answer, fits, error,
                         [&] { gpari(prompt, line, pos, answer, def, help); });
}

}  // namespace vn
