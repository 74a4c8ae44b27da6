#include "diffusion/console/mobility_data_entry.hpp"

namespace vn {

bool ddildf(i64, i64*, Ws) { return false; }

}  // namespace vn
