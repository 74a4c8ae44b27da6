// Diffusion data that a database retrieval adds to the REZ workspace.
#pragma once

#include "database/diffusion_records.hpp"
#include "support/types.hpp"

namespace vn {

// Removes all diffusion data read from a database (the entry used by the
// REZ and database monitors); nothing happens for a workspace without a
// diffusion-data record.
void tdbdin(Ws w);

}  // namespace vn
