// Literature references of the current database, looked up by number for
// the listing of the references that the stored data use.
#pragma once

#include <string>

#include "support/types.hpp"
#include "rez/data/outside_services.hpp"

namespace vn {


}  // namespace vn
