#include "diffusion/post/post_processor_services.hpp"

#include "support/support.hpp"

namespace vn {

WordBlock<kRegionNameWords> regtbl;

namespace {

void not_available(std::string_view routine, std::string_view what) {
  if (error_pending()) return;
  st2err(1000, routine, concat({what, " IS NOT AVAILABLE YET"}));
}

}  // namespace

void cvokps(std::string& /*line*/, Ws /*scratch*/, Ws /*diri*/, Ws /*rova3*/, Ws /*diffusion*/,
            Ws /*rez*/, Ws /*vndata*/, i64 /*size*/, Ws /*snurre_first*/, Ws /*snurre_rest*/,
            i64& /*pos*/) {
  not_available("CVOKPS", "DIFFUSION POST-PROCESSOR");
}

void updrnt(Ws /*diffusion*/) { not_available("UPDRNT", "REGION TABLE OF THE DIFFUSION POST-PROCESSOR"); }

void dselcp(std::string& /*line*/, i64& /*pos*/, i64 /*time_step*/, i64& /*cell_record*/,
            i64& /*cell*/, Ws /*diffusion*/) {
  not_available("DSELCP", "CELL SELECTION OF THE DIFFUSION POST-PROCESSOR");
}

}  // namespace vn
