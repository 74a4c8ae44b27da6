// The total nucleation rate of a class.
#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"

namespace vn {

double bigjs(i64 state, Ws w) {
  const StateView s(w, state);
  return s[pstate::kRatePerSite] * getsn(s[pstate::kClass], s[pstate::kTimeRecord], w);
}

}  // namespace vn
