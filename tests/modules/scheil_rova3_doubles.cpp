#include "scheil_rova3_doubles.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bridge/bridge.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/global/global_minimiser.hpp"

namespace vn {

namespace testing {

ScheilDoubles& scheil_doubles() {
  static ScheilDoubles doubles;
  return doubles;
}

}  // namespace testing

namespace {

// The library's definition: the one after this program's in the search
// order of the dynamic linker.
template <typename Entry>
Entry next_definition(Entry self) {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(self), &info);
  void* next = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
  if (next == nullptr) {
    std::fputs("scheil_rova3_doubles: a library entry was not found\n", stderr);
    std::abort();
  }
  return reinterpret_cast<Entry>(next);
}

using QmjbsvEntry = void (*)(i64, i64, i64*, Ws, Ws);
using QthissEntry = void (*)(i64, i64&, i64&, i64&, i64&, Ws, Ws);

}  // namespace

void qthiss(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws zw, Ws w) {
  static const QthissEntry library = next_definition<QthissEntry>(&qthiss);
  auto& d = testing::scheil_doubles();
  ++d.iterations;
  library(interval, counter, flag, add, remove, zw, w);
  if (d.after_iteration) d.after_iteration(add, remove);
}

void qmjbsv1(i64 mode, i64 message, i64* newphl, Ws w, Ws g) {
  static const QmjbsvEntry library = next_definition<QmjbsvEntry>(&qmjbsv1);
  auto& d = testing::scheil_doubles();
  if (mode == 30) ++d.global_tests;
  if (mode == 0) ++d.global_minimisations;
  library(mode, message, newphl, w, g);
  if (mode == 30 && d.after_global_test) d.after_global_test(newphl);
}

}  // namespace vn

namespace {

std::string event_text(const char* text) {
  std::string t = text != nullptr ? text : "";
  t.erase(0, std::min(t.size(), t.find_first_not_of(' ')));
  return std::string(vn::trim_blanks(t));
}

}  // namespace

extern "C" void fire_event(std::int64_t code, const char* text) {
  vn::testing::scheil_doubles().host_events.emplace_back(code, event_text(text));
}

extern "C" void throw_exception(std::int64_t /*code*/, const char* text) {
  vn::testing::scheil_doubles().host_events.emplace_back(-1, event_text(text));
}
