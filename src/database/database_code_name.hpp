// The short code name of a database derived from its file path.
#pragma once

#include <string>
#include <string_view>

namespace vn {

// The file name without its folder and extension (and without a trailing
// "SETUP", "SETU" or "SET" before the extension), in upper case; blank when
// nothing is left.
std::string tdbgcn(std::string_view path);

}  // namespace vn
