// The debug channel of the precipitation module's messages: the numerical
// routines and the simulation report their inner steps to it. The library's
// channel discards what it is given; a host or a test may put its own
// definition in front of it.
#pragma once

#include <string_view>

namespace vn {

void sdebugmes(std::string_view text);

}  // namespace vn
