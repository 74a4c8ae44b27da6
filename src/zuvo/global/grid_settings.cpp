#include "zuvo/global/grid_settings.hpp"

namespace vn {

// Only the block is defined so far; the grid itself comes with the global
// minimisation.
Roptim1Block roptim1;

}  // namespace vn

namespace vn {

Roptim2Block roptim2;

}  // namespace vn
