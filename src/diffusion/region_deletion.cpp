/*
 * Deletes nothing: both calls return without touching their arguments.
 */
#include "diffusion/region_deletion.hpp"

namespace vn {

void delete_vanished_regions(i64, std::string&, double*, double*, Ws, Ws, Ws, Ws) {}
void drop_saved_boundaries(i64, i64, i64, Ws) {}

}  // namespace vn
