// Checks of the database reader on the constituents of a phase, asked for by
// the data model when a parameter is stored.
#pragma once

#include "support/types.hpp"
#include "rez/data/outside_services.hpp"

namespace vn {


}  // namespace vn
