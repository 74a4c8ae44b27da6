#include "diffusion/post/post_processor_services.hpp"

#include "support/support.hpp"

namespace vn {

void cvokps(std::string& /*line*/, Ws /*scratch*/, Ws /*diri*/, Ws /*rova3*/, Ws /*diffusion*/,
            Ws /*rez*/, Ws /*vndata*/, i64 /*size*/, Ws /*snurre_first*/, Ws /*snurre_rest*/,
            i64& /*pos*/) {
  if (error_pending()) return;
  st2err(1000, "CVOKPS", "DIFFUSION POST-PROCESSOR IS NOT AVAILABLE YET");
}

}  // namespace vn
