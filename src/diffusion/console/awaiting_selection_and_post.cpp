// Stand-ins for the time-step listing and the post-processor's monitor,
// which refuse: this file goes when the selection and the post-processor
// land.
#include "diffusion/console/outside_services.hpp"
#include "diffusion/console/time_step_listing.hpp"
#include "support/support.hpp"

namespace vn {

void dlstts(Ws) { st2err(1234, "DLSTTS", "TIME STEP LISTING NOT AVAILABLE"); }

void vokpst(i64& module, Ws, Ws, Ws, Ws, Ws, Ws, i64, Ws, Ws) {
  module = 0;
  st2err(1234, "VOKPST", "POST PROCESSOR NOT AVAILABLE");
}

}  // namespace vn
