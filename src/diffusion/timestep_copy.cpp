#include "diffusion/timestep_copy.hpp"

namespace vn {

void dtcopy(i64 /*lts*/, Ws /*iw*/, Ws /*rez*/) {}

void peacop(i64 /*old_region*/, i64 /*new_region*/, Ws /*iw*/) {}

void dalorn(i64 /*cell*/, i64 /*lr*/, Ws /*iw*/) {}

}  // namespace vn
