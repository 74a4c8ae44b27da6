/*
 * Forwards each ns01ad call unchanged to the library routine, then lets a test hook overwrite the
 * outcome; the hook and the call counter are process-wide state reached by reference.
 */
#include "diffusion/classic/first_solver_double.hpp"

#include "diffusion/classic/library_entry.hpp"
#include "numerics/powell_hybrid.hpp"

namespace vn {

namespace testing {

std::function<void(int, i64, double*)>& first_solver_reaction() {
  static std::function<void(int, i64, double*)> r;
  return r;
}
// Nothing here resets the count, so it runs on across tests unless a caller writes through the
// reference.
int& first_solver_calls() {
  static int n = 0;
  return n;
}

}  // namespace testing

using Ns01adEntry = void (*)(i64, double*, double*, double*, double, double, double&, i64, i64,
                             double*, Ns01Calfun, void*, void*, void*, void*, void*, void*, void*,
                             void*, void*);

void ns01ad(i64 n, double* x, double* f, double* ajinv, double dstep, double dmax, double& acc,
            i64 maxfun, i64 iprint, double* w, Ns01Calfun calfun, void* a1, void* a2, void* a3,
            void* a4, void* a5, void* a6, void* a7, void* a8, void* a9) {
  // Looked up once, on the first call; passing this function's own address lets the lookup tell
  // the double from the library's routine.
  static const auto library = reinterpret_cast<Ns01adEntry>(
      testing::library_entry(reinterpret_cast<void*>(static_cast<Ns01adEntry>(&ns01ad)), "ns01ad"));
  library(n, x, f, ajinv, dstep, dmax, acc, maxfun, iprint, w, calfun, a1, a2, a3, a4, a5, a6, a7,
          a8, a9);
  // Counted even with no reaction set, so a reaction installed after two solves first sees 3.
  const int call = ++testing::first_solver_calls();
  if (testing::first_solver_reaction()) testing::first_solver_reaction()(call, n, f);
}

}  // namespace vn
