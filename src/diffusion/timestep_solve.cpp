#include "diffusion/timestep_solve.hpp"

#include "support/error_state.hpp"

namespace vn {

void dcns01(double*, Ws, Ws, Ws, Ws, Ws, double*, i64& status, std::string&, i64, double*, double*,
            i64& first_call) {
  first_call = 111;
  status = 9;
  st1err(1892, "DCNS01", "INTEGRATION ERROR");
}

}  // namespace vn
