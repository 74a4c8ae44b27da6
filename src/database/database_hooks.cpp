// The services of the folders above the database module, empty until their
// owners' registrars set them when the library is loaded.
#include "database/outside_services.hpp"

#include "database/diffusion_data.hpp"

namespace vn {

DatabaseHooks database_hooks;

void remove_diffusion_data(Ws w) {
  if (database_hooks.tdbdin) database_hooks.tdbdin(w);
}

}  // namespace vn
