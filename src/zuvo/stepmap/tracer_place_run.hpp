// The run of a tracer's places through one call: each place is a function
// that returns the next, until the place that leaves the call. A call that
// has passed through `most` places is stopped: `stop` sets the error and
// names the place that ends the map, from which the run goes on to the
// place that leaves the call.
#pragma once

#include "support/types.hpp"

namespace vn {

template <class Label, class Dispatch, class Stop>
void run_tracer_places(Label at, Label leave, i64 most, Dispatch dispatch, Stop stop) {
  for (i64 pass = 0; at != leave; ++pass) {
    if (pass == most) at = stop();
    at = dispatch(at);
  }
}

}  // namespace vn
