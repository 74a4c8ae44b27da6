// Molar volumes of the phases, kept with the diffusion data in the REZ
// workspace (volume records chained from word 17 of the diffusion-data
// header). The database's retrieval gives every phase a volume function
// (dcvldt, database/volume_records.hpp).
#pragma once

#include <span>

#include "database/volume_records.hpp"
#include "support/types.hpp"

namespace vn {

// V := the molar volume of REZ phase IPH at TPT = (T, P, TIME), from its
// volume record. No record: error 1234 "NO VOLUME DATA FOR THIS PHASE"
// (DGTVOL), silent; an evaluation error is left set.
void dgtvol(i64 iph, double& v, std::span<const double> tpt, Ws rez);

}  // namespace vn
