// How many questions in a row have taken the end of a line-only entry's
// line as their reply: with the line, what the next questions give depends
// on it, so a caller that keeps the answers of a line for a later sending
// of it looks at it before and after the questions.
#pragma once

#include "support/types.hpp"

namespace vn {

// 0 once a question has read an item of the line.
i64 line_end_replies_in_a_row();

}  // namespace vn
