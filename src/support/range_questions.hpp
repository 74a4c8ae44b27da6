// Number questions whose answer must lie within what the question can
// mean (a temperature above 0 K, a size above 0). An answer outside has its
// error told at once and the question is asked once more, now at the
// prompt; a second answer outside ends the command with the error pending,
// so that a macro file or a piped session loses at most the one line that
// answered the second asking.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/types.hpp"

namespace vn {

// The error an answer outside the range gets.
struct RangeError {
  i64 code = 0;
  std::string_view routine;
  std::string_view message;
};

// As gparrd, then the range test; false when the command is to end (the
// error pending).
bool ask_real_within(std::string_view prompt, std::string& line, i64& pos, double& answer, double def,
                     HelpRoutine help, const std::function<bool(double)>& fits, const RangeError& error);
// As gparid, then the range test.
bool ask_integer_within(std::string_view prompt, std::string& line, i64& pos, i64& answer, i64 def,
                        HelpRoutine help, const std::function<bool(i64)>& fits, const RangeError& error);
// As gpari (the prompt shown as it is, no default offered), then the range
// test.
bool ask_integer_shown_within(std::string_view prompt, std::string& line, i64& pos, i64& answer, i64 def,
                              HelpRoutine help, const std::function<bool(i64)>& fits,
                              const RangeError& error);

// A question asked again after a refused answer: the error told at once
// and cleared, and the rest of the line dropped, so that the next asking
// prompts. False (the error left pending) when the answer was the second
// refused one.
bool ask_once_more(i64 asked, std::string& line, i64& pos);

}  // namespace vn
