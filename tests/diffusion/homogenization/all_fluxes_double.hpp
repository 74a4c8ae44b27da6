// A double in front of the evaluation of all fluxes of a state: while
// armed, every face's start-state fluxes (word 10) become its position
// times the element's number (1, 2, ...), and the call is counted;
// unarmed, the real evaluation answers.
#pragma once

#include "support/types.hpp"

namespace vn::testing {

struct AllFluxes {
  bool armed = false;
  i64 calls = 0;
};
extern AllFluxes all_fluxes;

}  // namespace vn::testing
