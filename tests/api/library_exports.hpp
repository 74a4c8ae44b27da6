// The names that `nm -D --defined-only` lists for libvn.so: what a host
// that loads the library (ctypes, a C or Fortran program) can call.
#pragma once

#include <set>
#include <string>

namespace vn::testing {

// Empty when the library or nm cannot be found.
std::set<std::string> exported_names();

}  // namespace vn::testing
