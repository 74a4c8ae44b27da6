// The engine's common text of 2,500 characters (qtext): a line that a
// routine fills (a condition as ROVA-3 writes it, a SHOW_VALUE line) for
// its caller to read back.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kQtextLength = 2500;
struct QtextBlock {
  std::string text = std::string(static_cast<std::size_t>(kQtextLength), ' ');
  void clear() { text.assign(static_cast<std::size_t>(kQtextLength), ' '); }
};
QtextBlock& qtext();

}  // namespace vn
