// Minimal form of the stability test.

#include "rez/stability_test.hpp"

#include "support/error_state.hpp"

namespace vn {

void gzisc(i64 /*lokph*/, double* /*result*/, Ws /*w*/) {
  st2err(1199, "GZISC", "STABILITY TEST NOT AVAILABLE");
}

}  // namespace vn
