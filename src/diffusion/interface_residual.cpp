#include "diffusion/interface_residual.hpp"

#include "support/error_state.hpp"

namespace vn {

void f(i64 n, double*, double* fvec, i64&, Ws, Ws, Ws, Ws, double*, double*, double*, i64,
       double*) {
  for (i64 i = 0; i < n; ++i) fvec[i] = 0.0;
  st2err(1880, "F     ", "ERROR IN ZUZAVO");
}

}  // namespace vn
