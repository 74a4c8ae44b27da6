// Which stored parameter types enter the Gibbs energy, as an inline test the
// summation's inner loops can use without an exported call per parameter.
#pragma once

#include "support/types.hpp"

namespace vn {

// False for the types this engine stores but leaves out of the Gibbs energy
// (SIGM, XI, LNTHETA1-5, THETAF1-5).
inline bool parameter_enters_gibbs_energy(i64 type) {
  return !(type == 19 || type == 20 || (type >= 22 && type <= 31));
}

}  // namespace vn
