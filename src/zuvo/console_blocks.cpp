#include "zuvo/console_blocks.hpp"

namespace vn {

QbppBlock qbpp;
IntstiBlock intsti;

}  // namespace vn
