// A loaded workspace may hold another system: the grid of phase
// constitutions made for the previous one is dropped.
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_cache.hpp"

namespace vn {

void deallocateglobalgridwrapper() {
  if (rez_data_hooks.deallocateglobalgrid) rez_data_hooks.deallocateglobalgrid();
}

}  // namespace vn
