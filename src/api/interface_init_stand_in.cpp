// Least form of the reorder-workspace set-up of the programming interface:
// the array becomes an empty workspace with two reserved header words, the
// first (word 3) the empty list of phase entries.
#include "support/workspace.hpp"
#include "zuvo/console/outside_services.hpp"

namespace vn {

void kzroinit(i64 size, Ws api, Ws /*g*/, Ws /*w*/) {
  winit(size, 2, api);
  api[3] = 0;
}

}  // namespace vn
