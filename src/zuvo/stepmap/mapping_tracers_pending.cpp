#include "zuvo/stepmap/mapping_tracers_pending.hpp"

#include "support/error_state.hpp"

namespace vn {

void qmbipmap(Ws /*mapkod*/, Ws /*store*/, Ws /*w*/, Ws /*g*/) {
  st2err(kTracerMissing, "QMBIPM", "ISOPLETH TRACER NOT AVAILABLE YET");
}

void qormal(i64& code, i64 /*size*/, double* /*cav*/, i64* /*npr*/, Ws /*store*/, Ws /*w*/,
            Ws /*g*/) {
  code = 0;
  st2err(kTracerMissing, "QORMAL", "CLASSIC TRACER NOT AVAILABLE YET");
}

}  // namespace vn
