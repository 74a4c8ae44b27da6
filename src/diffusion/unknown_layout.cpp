#include "diffusion/unknown_layout.hpp"

#include "support/error_state.hpp"

namespace vn {

void nmklur(i64, i64& neq, i64& nmb, i64& ncb, i64& nact, Ws, Ws, Ws, Ws) {
  neq = nmb = ncb = nact = 0;
  st1err(1234, "NMKLUR", " (LIV) LUR = 0 ");
}

}  // namespace vn
