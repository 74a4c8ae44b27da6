// The services of the folders above the data model, empty until their
// owners' registrars set them when the library is loaded.
#include "rez/data/outside_services.hpp"

namespace vn {

RezDataHooks rez_data_hooks;

}  // namespace vn
