#include "zuvo/stepmap/mapping_tracers_pending.hpp"

#include "support/error_state.hpp"

namespace vn {

void qmbipmap(Ws /*mapkod*/, Ws /*store*/, Ws /*w*/, Ws /*g*/) {
  st2err(kTracerMissing, "QMBIPM", "ISOPLETH TRACER NOT AVAILABLE YET");
}

}  // namespace vn
