// Diffusion data that a database retrieval adds to the REZ workspace.
#pragma once

#include "database/diffusion_records.hpp"
#include "support/types.hpp"

namespace vn {

// Removes all diffusion data read from a database (the entry used by the
// REZ and database monitors); nothing happens for a workspace without a
// diffusion-data record.
// (Defined with the mobility records in diffusion/data/; the database
// module reaches it through remove_diffusion_data.)
void tdbdin(Ws w);
// tdbdin through database_hooks: nothing while the diffusion data have not
// registered it.
void remove_diffusion_data(Ws w);

}  // namespace vn
