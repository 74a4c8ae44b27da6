// The library's own definition of a routine that a test double in front of
// it interposes (the library's functions are interposable).
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace vn::testing {

inline void* library_entry(void* self, const char* what) {
  Dl_info info{};
  dladdr(self, &info);
  void* next = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
  if (next == nullptr) {
    std::fprintf(stderr, "test double: the library's %s was not found\n", what);
    std::abort();
  }
  return next;
}

}  // namespace vn::testing
