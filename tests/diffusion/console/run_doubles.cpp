/*
 * Puts its own dmnsr and mrxwsinit in front of the library's, so that a run started by a test
 * arrives here first. Either one records the call through note, then passes it to the next
 * definition of the same symbol or, when held, returns without running a model. Both work on the
 * single object from run_doubles(), so a test sets its holds before the run and reads the calls
 * after it.
 */
#include "diffusion/console/run_doubles.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/homogenization/homogenization_run.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace testing {

RunDoubles& run_doubles() {
  static RunDoubles doubles;
  return doubles;
}

std::vector<std::string> RunDoubles::models() const {
  std::vector<std::string> names;
  for (const ModelCall& c : calls) names.push_back(c.model);
  return names;
}

}  // namespace testing

namespace {

template <class F>
F next_definition(F self) {
  // dladdr yields the linker name of self, so dlsym with RTLD_NEXT finds the same signature in an
  // object loaded later and not this function again.
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(self), &info);
  void* next = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
  if (next == nullptr) {
    std::fputs("run_doubles: a model routine of the library was not found\n", stderr);
    std::abort();
  }
  return reinterpret_cast<F>(next);
}

void note(const char* model, Ws iw) {
  testing::ModelCall call;
  call.model = model;
  const MainView m(iw, iw[dws::kMainRecord]);
  call.implicity = m[mainrec::kImplicity];
  call.check_interface = m[mainrec::kCheckInterface];
  call.selection = iw[dws::kModelSelection];
  // Without a homogenization record, limited stays 0.
  if (iw[dws::kHomogenization] > 0) {
    call.limited = RecordView<HomRootRecord>(iw, iw[dws::kHomogenization])[hroot::kLimitSpan];
  }
  testing::run_doubles().calls.push_back(call);
}

}  // namespace

void dmnsr(i64& result, Ws iw, Ws p3, Ws ws2, Ws rez, Ws cmpw, double* a, i64 lw, double* w,
           double* b) {
  static const auto next = next_definition(&dmnsr);
  note("CLASSIC", iw);
  if (!testing::run_doubles().hold_classic) {
    next(result, iw, p3, ws2, rez, cmpw, a, lw, w, b);
    return;
  }
  result = 1;
}

void mrxwsinit(Ws iw, Ws rova3, Ws rez, Ws scratch, double* work, i64 work_size, i64& error,
               i64 no_questions) {
  static const auto next = next_definition(&mrxwsinit);
  note("HOMOGENIZATION", iw);
  const testing::RunDoubles& doubles = testing::run_doubles();
  if (!doubles.hold_homogenization) {
    next(iw, rova3, rez, scratch, work, work_size, error, no_questions);
    return;
  }
  // The effect runs after note, so the recorded call shows the settings from before it.
  if (doubles.homogenization_effect) doubles.homogenization_effect(iw);
  error = doubles.homogenization_error;
}

}  // namespace vn
