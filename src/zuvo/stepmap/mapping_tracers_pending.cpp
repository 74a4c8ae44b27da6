#include "zuvo/stepmap/mapping_tracers_pending.hpp"

#include "support/error_state.hpp"

namespace vn {

void qormal(i64& code, i64 /*size*/, double* /*cav*/, i64* /*npr*/, Ws /*store*/, Ws /*w*/,
            Ws /*g*/) {
  code = 0;
  st2err(kTracerMissing, "QORMAL", "CLASSIC TRACER NOT AVAILABLE YET");
}

}  // namespace vn
