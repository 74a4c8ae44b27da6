#include "diffusion/homogenization/homogenization_run.hpp"

#include "diffusion/data/diffusion_workspace.hpp"
#include "support/error_state.hpp"

namespace vn {

void mrxwsinit(Ws iw, Ws, Ws, Ws, double*, i64, i64& error, Ws) {
  st1err(1234, "MRXWSINIT", "HOMOGENIZATION MODEL NOT AVAILABLE");
  error = 1;
  if (const i64 m = iw[dws::kMainRecord]; m > 0) MainView(iw, m)[mainrec::kSearchCancelled] = 1;
}

}  // namespace vn
