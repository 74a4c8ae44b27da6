/*
 * Debug text is copied into one function-local list, built on first use and kept until a caller
 * clears it.
 */
#include "precipitation/numerics/debug_channel_recorder.hpp"

#include <string_view>

namespace vn {

void sdebugmes(std::string_view text) { testing::debug_lines().emplace_back(text); }

}  // namespace vn

namespace vn::testing {

std::vector<std::string>& debug_lines() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace vn::testing
