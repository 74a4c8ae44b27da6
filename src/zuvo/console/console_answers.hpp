// Questions of the equilibrium console whose default is the answer "NONE":
// the question engine takes "NONE" as no default at all, so an empty
// answer is turned into "NONE" here instead of an error.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Asks the question (text option as for gparc) with "NONE" as its default;
// false with the error set when the answer could not be read.
bool ask_or_none(std::string_view prompt, std::string& line, i64& pos, i64 option,
                 std::string& answer);

}  // namespace vn
