#include "zuvo/stepmap/stepping_mapping_blocks.hpp"

#include "support/workspace.hpp"

namespace vn {

MapmodBlock mapmod;

void qsinit(i64 n, Ws store) { winit(n, 8, store); }

}  // namespace vn
