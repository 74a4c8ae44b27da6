#include "diffusion/classic_time_loop.hpp"

#include "support/error_state.hpp"

namespace vn {

void diter(Ws /*iw*/, Ws /*p3*/, Ws /*ws2*/, Ws /*rez*/, double* /*cmpcal_work*/, double* /*a*/,
           i64& status, double* /*residual_a*/, double* /*residual_b*/, double* /*b*/) {
  status = 0;
  st2err(1243, "DITER", "NO TIMESTEP");
}

}  // namespace vn
