/*
 * Counts each evaluation of f, then offers it to a reaction, then to a failure hook, and only then
 * passes it to the library. The count rises before either hook is looked at, so evaluations
 * answered by a reaction count too.
 */
#include "diffusion/classic/residual_double.hpp"

#include "diffusion/classic/interface_residual.hpp"
#include "support/error_state.hpp"
#include "diffusion/classic/library_entry.hpp"

namespace vn {

namespace testing {

std::function<void(i64, const double*, double*)>& residual_reaction() {
  static std::function<void(i64, const double*, double*)> r;
  return r;
}
std::function<void(int)>& residual_failure() {
  static std::function<void(int)> r;
  return r;
}
int& residual_calls() {
  static int n = 0;
  return n;
}

}  // namespace testing

using ResidualEntry = void (*)(i64, double*, double*, i64&, Ws, Ws, Ws, Ws, double*, double*,
                               double*, i64, double*);

void f(i64 n, double* x, double* fvec, i64& iflag, Ws iw, Ws p3, Ws scr, Ws rez, double* u,
       double* flux, double* gridw, i64 lw, double* w) {
  ++testing::residual_calls();
  if (testing::residual_reaction()) {
    testing::residual_reaction()(n, x, fvec);
    return;
  }
  // Reached only with no reaction set. The hook gets the number already raised, so 1 for the first
  // evaluation; a pending error returns before fvec or iflag is written here.
  if (testing::residual_failure()) {
    testing::residual_failure()(testing::residual_calls());
    if (error_pending()) return;
  }
  static const auto library = reinterpret_cast<ResidualEntry>(
      testing::library_entry(reinterpret_cast<void*>(static_cast<ResidualEntry>(&f)), "f"));
  library(n, x, fvec, iflag, iw, p3, scr, rez, u, flux, gridw, lw, w);
}

}  // namespace vn
