// Nucleation-site numbers of a class.
#pragma once

#include "support/types.hpp"

namespace vn {

// The site number of the class's site kind in the time record: time words
// 7 .. 12 for kinds 0 .. 5, the precipitate's own site number (precipitate
// word 20) for kind 6, 0 for any other kind.
double getsn(i64 class_record, i64 time_record, Ws w);

}  // namespace vn
