#include "diffusion/interface/start_scheme_double.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "diffusion/interface/boundary_start_values.hpp"
#include "diffusion/interface/interface_start_schemes.hpp"

namespace vn {

namespace testing {

std::function<void(SchemeCall&)>& scheme_stand_in() {
  static std::function<void(SchemeCall&)> stand_in;
  return stand_in;
}

std::function<void(i64, i64&, i64*, double*)>& boundary_stand_in() {
  static std::function<void(i64, i64&, i64*, double*)> stand_in;
  return stand_in;
}

}  // namespace testing

namespace {

using NewScheme = void (*)(i64, i64, i64, i64, std::string&, i64&, i64*, double*, i64&, i64&, i64,
                           i64, i64, Ws, Ws, Ws, Ws, i64);
using OuterSearch = void (*)(i64, i64, i64, std::string&, i64&, i64*, double*, Ws, Ws, Ws, Ws);
using CellEndSearch = void (*)(i64, i64, std::string&, i64&, i64*, double*, Ws, Ws, Ws, Ws);
using OldScheme = void (*)(i64&, i64, i64, i64, i64&, std::string&, i64&, i64*, double*, i64&, i64&,
                           i64, i64, i64, Ws, Ws, Ws, Ws, i64);

// The library's definition: the one after this program's in the search
// order of the dynamic linker.
template <typename Entry>
Entry library_entry(Entry self) {
  // Zeroed so that a failed dladdr leaves dli_sname null and ends in the abort below.
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(self), &info);
  // dladdr gives the mangled name, which dlsym needs for a C++ function. RTLD_NEXT searches after
  // the object containing this call, so this code must stay in the same object as the doubles, or
  // the lookup could return the double itself and recurse.
  void* next = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
  if (next == nullptr) {
    std::fputs("start_scheme_double: the library's scheme was not found\n", stderr);
    std::abort();
  }
  return reinterpret_cast<Entry>(next);
}

}  // namespace

void dchipt(i64 lts, i64 cell, i64 link, i64 nc, std::string& cmd, i64& n, i64* icarr, double* rmuval,
            i64& pl, i64& pr, i64 ieq, i64 ia, i64 ib, Ws iw, Ws rez, Ws p3, Ws ws2, i64 lcmd) {
  if (auto& stand_in = testing::scheme_stand_in()) {
    testing::SchemeCall call{false, lts, cell, link, &nc, nullptr, &n, icarr, rmuval, &pl, &pr};
    stand_in(call);
    return;
  }
  // Naming the alias makes the compiler check it against dchipt's signature.
  static const NewScheme library = library_entry<NewScheme>(&dchipt);
  library(lts, cell, link, nc, cmd, n, icarr, rmuval, pl, pr, ieq, ia, ib, iw, rez, p3, ws2, lcmd);
}

void dchpto(i64& status, i64 lts, i64 cell, i64 link, i64& nc, std::string& cmd, i64& n, i64* icarr,
            double* rmuval, i64& pl, i64& pr, i64 ieq, i64 ia, i64 ib, Ws iw, Ws rez, Ws p3, Ws ws2,
            i64 lcmd) {
  if (auto& stand_in = testing::scheme_stand_in()) {
    testing::SchemeCall call{true, lts, cell, link, &nc, &status, &n, icarr, rmuval, &pl, &pr};
    stand_in(call);
    return;
  }
  static const OldScheme library = library_entry<OldScheme>(&dchpto);
  library(status, lts, cell, link, nc, cmd, n, icarr, rmuval, pl, pr, ieq, ia, ib, iw, rez, p3, ws2,
          lcmd);
}

void dchapt(i64 lts, i64 iside, i64 nc, std::string& cmd, i64& n, i64* icarr, double* rmuval, Ws iw,
            Ws rez, Ws p3, Ws ws2) {
  if (auto& stand_in = testing::boundary_stand_in()) {
    stand_in(iside, n, icarr, rmuval);
    return;
  }
  static const OuterSearch library = library_entry<OuterSearch>(&dchapt);
  library(lts, iside, nc, cmd, n, icarr, rmuval, iw, rez, p3, ws2);
}

void dchcpt(i64 lts, i64 nc, std::string& cmd, i64& n, i64* icarr, double* rmuval, Ws iw, Ws rez,
            Ws p3, Ws ws2) {
  if (auto& stand_in = testing::boundary_stand_in()) {
    // This search has no side argument, so -1 marks it apart from dchapt's iside in the shared
    // slot.
    stand_in(-1, n, icarr, rmuval);
    return;
  }
  static const CellEndSearch library = library_entry<CellEndSearch>(&dchcpt);
  library(lts, nc, cmd, n, icarr, rmuval, iw, rez, p3, ws2);
}

}  // namespace vn
