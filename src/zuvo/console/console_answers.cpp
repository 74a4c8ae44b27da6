#include "zuvo/console/console_answers.hpp"

#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"

namespace vn {

namespace {
// The question engine's error for an answer that is missing.
constexpr i64 kValueMissing = 1032;
}  // namespace

bool ask_or_none(std::string_view prompt, std::string& line, i64& pos, i64 option,
                 std::string& answer) {
  gparc(prompt, line, pos, option, answer, kMissingText, filhlp);
  if (fel1.code == kValueMissing) {
    reserr();
    copy_to_width(answer, kMissingText);
  }
  return !error_pending();
}

}  // namespace vn
