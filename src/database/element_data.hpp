// Element data of the database module, asked for by the data model when an
// element is entered.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"
#include "rez/data/outside_services.hpp"

namespace vn {


}  // namespace vn
