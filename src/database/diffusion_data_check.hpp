// The check of the diffusion data that a retrieval added to a REZ
// workspace, made on a copy read from a file before it replaces the live
// workspace: the diffusion-data record's chains of phase mobility records
// and molar-volume records, and the lists and sub-records they lead to,
// lie inside the words in use, carry the sizes they were taken with, and
// every chain ends.
#pragma once

#include "support/types.hpp"

namespace vn {

// True when the diffusion data of the REZ workspace w (its words 1..used
// in use) can be walked; true for a workspace without such data.
bool diffusion_data_fits(Ws w, i64 used);

}  // namespace vn
