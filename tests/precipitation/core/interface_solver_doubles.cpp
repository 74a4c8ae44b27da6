#include "precipitation/core/interface_solver_doubles.hpp"

#include <dlfcn.h>
#include <minpack.h>

#include <cstdio>
#include <cstdlib>

#include "precipitation/precipitation.hpp"
#include "numerics/square_system_wrapper.hpp"
#include "support/error_state.hpp"

namespace vn::testing {

LeastSquaresDouble& least_squares_double() {
  static LeastSquaresDouble d;
  return d;
}
InterfaceSolverDouble& interface_solver_double() {
  static InterfaceSolverDouble d;
  return d;
}
HybridDouble& hybrid_double() {
  static HybridDouble d;
  return d;
}

namespace {

// The library's definition: the next one in the dynamic linker's search
// order, by its mangled name.
template <class F>
F library(const char* symbol) {
  void* f = dlsym(RTLD_NEXT, symbol);
  if (f == nullptr) {
    std::fprintf(stderr, "interface_solver_doubles: %s not found in the library\n", symbol);
    std::abort();
  }
  return reinterpret_cast<F>(f);
}

}  // namespace

}  // namespace vn::testing

namespace vn {

void mdn2f(i64 n, double* x, double* f, double* ajinv, double dstep, double dmax, double& acc, i64 maxfun,
           i64 iprint, double* w, Ns01Calfun calfun, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6,
           void* a7, void* a8, void* a9) {
  static const auto next = testing::library<decltype(&mdn2f)>(
      "_ZN2vn5mdn2fElPdS0_S0_ddRdllS0_PFvlS0_S0_RlPvS3_S3_S3_S3_S3_S3_S3_S3_ES3_S3_S3_S3_S3_S3_S3_S3_S3_");
  testing::LeastSquaresDouble& d = testing::least_squares_double();
  if (d.recording) d.starts.emplace_back(x, x + n);
  next(n, x, f, ajinv, dstep, dmax, acc, maxfun, iprint, w, calfun, a1, a2, a3, a4, a5, a6, a7, a8, a9);
  if (d.recording && d.fail_call == static_cast<int>(d.starts.size())) ns01b.status = 7;
}

void qqcicre(i64& stop, i64& method, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set,
             i64 dependent, i64 ni, const i64* iiv, const double* xxm, double t, double r, double* parm,
             double& v, double* xim, double* xip, Ws scratch, Ws rova3, Ws rez, Ws w, i64 size_class) {
  static const auto next =
      testing::library<decltype(&qqcicre)>("_ZN2vn7qqcicreERlS0_llllllPKlPKdddPdRdS5_S5_NS_2WsES7_S7_S7_l");
  testing::InterfaceSolverDouble& d = testing::interface_solver_double();
  if (!d.armed) {
    next(stop, method, matrix, matrix_set, precipitate, precipitate_set, dependent, ni, iiv, xxm, t, r, parm, v,
         xim, xip, scratch, rova3, rez, w, size_class);
    return;
  }
  const std::size_t nel = d.xim.size();
  d.calls.push_back({method, r, nel > 0 ? parm[9 + nel] : 0.0, std::vector<double>(xxm, xxm + nel)});
  const testing::ScriptedSolve answer = d.next < d.script.size() ? d.script[d.next] : testing::ScriptedSolve{};
  ++d.next;
  if (!answer.ok) {
    if (answer.method_left != 0) method = answer.method_left;
    st2err(606, "QQCIC", "ALL METHODS FAILED !");
    return;
  }
  v = answer.v;
  for (std::size_t i = 0; i < nel; ++i) {
    xim[i] = answer.xim.empty() ? d.xim[i] : answer.xim[i];
    xip[i] = answer.xip.empty() ? d.xip[i] : answer.xip[i];
  }
  for (std::size_t i = 0; i < d.values.size(); ++i) parm[10 + i] = d.values[i];
}

}  // namespace vn

extern "C" void hybrd1_(void (*fcn)(int*, double*, double*, int*), int* n, double* x, double* fvec, double* tol,
                        int* info, double* wa, int* lwa) {
  vn::testing::HybridDouble& d = vn::testing::hybrid_double();
  ++d.calls;
  if (d.info_to_return != 0) {
    *info = d.info_to_return;
    return;
  }
  static const auto next = vn::testing::library<decltype(&hybrd1_)>("hybrd1_");
  next(fcn, n, x, fvec, tol, info, wa, lwa);
}
