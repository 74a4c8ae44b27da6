#include "diffusion/pearlite/component_list_double.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "diffusion/diffusion.hpp"

namespace vn {

namespace testing {

bool& dffc_finds_nothing() {
  static bool nothing = false;
  return nothing;
}

}  // namespace testing

namespace {

using DffcEntry = i64 (*)(Ws);

// The library's dffc: the definition after this program's in the search
// order of the dynamic linker.
DffcEntry library_dffc() {
  static const DffcEntry entry = [] {
    i64 (*self)(Ws) = &dffc;
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(self), &info);
    void* next = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
    if (next == nullptr) {
      std::fputs("component_list_double: the library's dffc was not found\n", stderr);
      std::abort();
    }
    return reinterpret_cast<DffcEntry>(next);
  }();
  return entry;
}

}  // namespace

i64 dffc(Ws iw) {
  if (testing::dffc_finds_nothing()) return kMissingInt;
  return library_dffc()(iw);
}

}  // namespace vn
