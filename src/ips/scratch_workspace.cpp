/*
 * Hands every caller the same zero-initialised scratch block, built on first use.
 */
#include "ips/scratch_workspace.hpp"

#include <vector>

namespace vn {

Ws kz1() {
  static std::vector<i64> words(static_cast<std::size_t>(kKz1Words), 0);
  return Ws(words.data());
}

}  // namespace vn
