#include "zuvo/stepmap/reentrant_stepping.hpp"

#include "support/error_state.hpp"

namespace vn {

void qsteplr(i64& /*istep*/, i64& /*nv*/, double* /*cav*/, i64* /*npr*/, std::string_view /*yaxel*/,
             i64& /*ncol*/, Ws /*store*/, Ws /*w*/, Ws /*g*/) {
  st2err(1790, "QSTEPLR", "Re-entrant stepping is not available");
}

}  // namespace vn
