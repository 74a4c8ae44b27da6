/*
 * Defines the one shared instance of each start-up state block.
 */
#include "support/engine_state.hpp"

namespace vn {

XagainBlock xagain;
GdebugBlock gdebug;
OutunBlock outun;

}  // namespace vn
