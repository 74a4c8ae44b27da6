// Public declarations of the database retrieval folder.
#pragma once

#include "database/constituent_check.hpp"
#include "database/element_data.hpp"
#include "database/least_squares_solution.hpp"
#include "database/reference_texts.hpp"
#include "database/zero_fraction_constituents.hpp"

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Begins the use of a database; mode -2 with a blank name prepares the
// database module without selecting or reading a database. Minimal weak
// form (in the REZ folder's workspace-file code) until the database module
// provides it: it does nothing.
void sgtbeg(std::string_view database, i64 flag1, i64 flag2, i64 mode, i64 extra);

}  // namespace vn
