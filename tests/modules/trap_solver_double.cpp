#include "trap_solver_double.hpp"

#include <dlfcn.h>
#include <minpack.h>

#include <cstdio>
#include <cstdlib>

namespace vn::testing {

TrapSolverDouble& trap_solver_double() {
  static TrapSolverDouble d;
  return d;
}

}  // namespace vn::testing

extern "C" void hybrd1_(void (*fcn)(int*, double*, double*, int*), int* n, double* x, double* fvec, double* tol,
                        int* info, double* wa, int* lwa) {
  vn::testing::TrapSolverDouble& d = vn::testing::trap_solver_double();
  ++d.calls;
  if (d.script != nullptr) {
    *info = d.script(*n, fvec);
    return;
  }
  // The library's definition: the one after this program's in the search
  // order of the dynamic linker.
  static const auto next = reinterpret_cast<decltype(&hybrd1_)>(dlsym(RTLD_NEXT, "hybrd1_"));
  if (next == nullptr) {
    std::fputs("trap_solver_double: the library's hybrd1 was not found\n", stderr);
    std::abort();
  }
  next(fcn, n, x, fvec, tol, info, wa, lwa);
}
