// The services of the folders above the database module, empty until their
// owners' registrars set them when the library is loaded.
#include "database/outside_services.hpp"

namespace vn {

DatabaseHooks database_hooks;

}  // namespace vn
