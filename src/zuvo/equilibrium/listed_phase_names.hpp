// Phase names as the listings print them, taken back as input.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// The phase of a name as the listings print it: the phase's name (or an
// abbreviation) or, for a phase whose listed name carries the ordering
// label of one of its composition sets ("BCC_4SL_B2" for BCC_4SL), that
// name with the label its set is listed with. The look-up's error 1115
// stands otherwise.
void listed_phase(std::string_view name, i64& phase, Ws g);

}  // namespace vn
