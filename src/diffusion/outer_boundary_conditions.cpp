/*
 * bndy computes no boundary condition: a call raises error 1234 and writes no output argument.
 */
#include "diffusion/outer_boundary_conditions.hpp"

#include "support/error_state.hpp"

namespace vn {

void bndy(i64, i64, double, const double*, i64, double*, double*, double*, i64*, i64,
          const double*, i64, i64, i64, Ws, Ws, Ws) {
  st1err(1234, "BNDY", "ERROR IN BOUNDARY CONDITION");
}

}  // namespace vn
