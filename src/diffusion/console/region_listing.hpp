// LIST_REGION: the interface of a region, the inactive phases there and
// the region's phases with their constituents.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// One region (the arguments of a region listing, listing_frame.hpp).
// With vokdbg.level set, the detailed form: the REZ indices, the
// required driving force of inactive phases, and the element and
// constituent records of every phase.
void dlstrg(std::string& line, i64& pos, i64 link, i64 definition, Ws iw, Ws rez, Ws rova3,
            Ws scratch, i64& first_call, i64 unit, i64 length);

}  // namespace vn
