// Services of the precipitation folders above the numerics that the
// numerical routines call: the debug channel of the message buffer and the
// module's error record. The owners' headers include this one.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// The debug channel (precipitation/results): discards what it is given.
void sdebugmes(std::string_view text);

// Records an error in the module's error record (precipitation/host): the
// code and the message cut to 80 characters and blank filled. The engine's
// error state is left alone.
void tkserr(std::string_view message, i64 code);

}  // namespace vn
