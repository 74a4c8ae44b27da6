/*
 * Gives fixed answers: status and f zero, flag 2; drests changes nothing.
 */
#include "diffusion/region_events.hpp"

namespace vn {

void dcipda(i64& status, double& f, Ws, Ws) {
  status = 0;
  f = 0.0;
}

void ditrdt(i64& flag, i64, double&, double&, Ws) { flag = 2; }

void drests(i64&, Ws, Ws, i64) {}

}  // namespace vn
