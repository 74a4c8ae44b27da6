/*
 * Puts dcns01 and cmpcal in front of the library's own definitions, so that a test can replace the
 * first and watch the second. The reaction, observer and call count are process-wide statics
 * reached by reference, so they stay set until a test changes them. Without a reaction dcns01 goes
 * on to the library, as cmpcal does in either case.
 */
#include "diffusion_classic/timestep_solve_double.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "diffusion/classic_step_services.hpp"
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
std::function<void(i64 lts, Ws iw)>& cmpcal_observer() {
  static std::function<void(i64, Ws)> f;
  return f;
}

}  // namespace testing

namespace {

// The library's own definition of the routine that `self` interposes.
void* library_entry(void* self, const char* what) {
  Dl_info info{};
  dladdr(self, &info);
  // The lookup needs the linker's name of the routine, which dladdr reads from its address; the
  // plain name serves only the message. RTLD_NEXT searches the objects loaded after this one, so
  // the double does not find itself.
  void* next = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
  if (next == nullptr) {
    std::fprintf(stderr, "timestep_solve_double: the library's %s was not found\n", what);
    std::abort();
  }
  return next;
}

}  // namespace

using Dcns01Entry = void (*)(double*, Ws, Ws, Ws, Ws, Ws, double*, i64&, std::string&, i64, double*,
                             double*, i64&);

void dcns01(double* x, Ws iw, Ws p3, Ws scr, Ws rez, Ws cmpw, double* u, i64& status,
            std::string& line, i64 lw, double* w, double* gridw, i64& first_call) {
  // Counted before the branch, so calls answered by a reaction are included.
  ++testing::dcns01_calls();
  if (testing::dcns01_reaction()) {
    testing::dcns01_reaction()(status, iw, rez, first_call);
    return;
  }
  static const auto library = reinterpret_cast<Dcns01Entry>(
      library_entry(reinterpret_cast<void*>(static_cast<Dcns01Entry>(&dcns01)), "dcns01"));
  library(x, iw, p3, scr, rez, cmpw, u, status, line, lw, w, gridw, first_call);
}

using CmpcalEntry = void (*)(i64, std::string&, Ws, Ws, Ws, Ws, Ws);

void cmpcal(i64 lts, std::string& text, Ws work, Ws iw, Ws rez, Ws p3, Ws scr) {
  // Runs before the library, so the observer sees the workspace as it was passed in.
  if (testing::cmpcal_observer()) testing::cmpcal_observer()(lts, iw);
  static const auto library = reinterpret_cast<CmpcalEntry>(
      library_entry(reinterpret_cast<void*>(static_cast<CmpcalEntry>(&cmpcal)), "cmpcal"));
  library(lts, text, work, iw, rez, p3, scr);
}

}  // namespace vn
