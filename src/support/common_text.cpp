/*
 * Hands every caller the same writable text block.
 */
#include "support/common_text.hpp"

namespace vn {

QtextBlock& qtext() {
  // Built on first call, so static initialisers can use it.
  static QtextBlock block;
  return block;
}

}  // namespace vn
