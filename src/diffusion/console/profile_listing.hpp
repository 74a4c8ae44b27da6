// LIST_PROFILES: the composition profiles of a region, grid point by grid
// point.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// One region (the arguments of a region listing, listing_frame.hpp).
// With the ask flag: "COMPOSITION TYPE " (SITE_FRACTION, MOLE_FRACTION,
// WEIGHT_FRACTION, U_FRACTION, WEIGHT_PERCENT, MOLE_PERCENT; default the
// type of the last listing) and the constituents or components to list
// (default ALL); the following regions take the same answers. To the
// screen one coordinate column, 16 characters of 6 digits; to a file the
// global and the local coordinate, 18 characters of 8 digits. An unknown
// type: error 1804 "NO SUCH COMPOSITION TYPE" (routine "DLSTPR").
void dlstpr(std::string& line, i64& pos, i64 link, i64 definition, Ws iw, Ws rez, Ws rova3,
            Ws scratch, i64& first_call, i64 unit, i64 length);

}  // namespace vn
