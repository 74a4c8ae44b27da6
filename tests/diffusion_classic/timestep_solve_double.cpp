#include "diffusion_classic/timestep_solve_double.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "diffusion/timestep_solve.hpp"

namespace vn {

namespace testing {

std::function<void(i64& status, Ws iw, Ws rez, i64& first_call)>& dcns01_reaction() {
  static std::function<void(i64&, Ws, Ws, i64&)> f;
  return f;
}
int& dcns01_calls() {
  static int n = 0;
  return n;
}

}  // namespace testing

using Dcns01Entry = void (*)(double*, Ws, Ws, Ws, Ws, Ws, double*, i64&, std::string&, i64, double*,
                             double*, i64&);

void dcns01(double* x, Ws iw, Ws p3, Ws scr, Ws rez, Ws cmpw, double* u, i64& status,
            std::string& line, i64 lw, double* w, double* gridw, i64& first_call) {
  ++testing::dcns01_calls();
  if (testing::dcns01_reaction()) {
    testing::dcns01_reaction()(status, iw, rez, first_call);
    return;
  }
  static const Dcns01Entry library = [] {
    Dcns01Entry self = &dcns01;
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(self), &info);
    void* next = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
    if (next == nullptr) {
      std::fputs("timestep_solve_double: the library's dcns01 was not found\n", stderr);
      std::abort();
    }
    return reinterpret_cast<Dcns01Entry>(next);
  }();
  library(x, iw, p3, scr, rez, cmpw, u, status, line, lw, w, gridw, first_call);
}

}  // namespace vn
