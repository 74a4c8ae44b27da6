// What the settings dialogues of the diffusion monitor share: one message
// line, the yes/no question and the guard that undoes a dialogue cut short
// by the end of the input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Writes " " and the text as one message line on the output unit (also
// handed to a graphical host).
void settings_message(std::string_view text);

// The yes/no question: true for an answer that begins with Y or y. The
// answer's first three characters are kept; the default is "YES" or "NO".
bool ask_yes(std::string_view prompt, std::string& line, i64& pos, bool default_yes);

// True when the error state holds the end of the input (a question that
// met it).
bool input_ended();

// While it lives, keeps a copy of the used part of a workspace; when the
// error state holds the end of the input at its end, the copy is put
// back, so that a dialogue that met the end of the input changes nothing.
class EndOfInputGuard {
 public:
  explicit EndOfInputGuard(Ws w);
  ~EndOfInputGuard();
  EndOfInputGuard(const EndOfInputGuard&) = delete;
  EndOfInputGuard& operator=(const EndOfInputGuard&) = delete;

 private:
  Ws w_;
  std::vector<i64> copy_;
};

}  // namespace vn
