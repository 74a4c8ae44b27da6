// The usage text of a console host: what `vn --help` prints instead of
// starting a session.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vn {

// Whether the start-up arguments ask for the usage text instead of a
// session: "--help", or a flag whose letter is H ("-h", "-H"); the values
// of the flags that take one (as chkcif reads them) are not flags.
bool asks_for_usage(std::span<const std::string> args);
// The usage of a console host named program: the flags chkcif accepts,
// one line of synopsis followed by one line per flag, each ended by '\n'.
std::string console_usage(std::string_view program);

}  // namespace vn
