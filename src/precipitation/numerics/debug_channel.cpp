#include "precipitation/numerics/debug_channel.hpp"

namespace vn {

void sdebugmes(std::string_view /*text*/) {}

}  // namespace vn
