#include "ips/scheme_doubles.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "ips/ips.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/console.hpp"

namespace vn {

namespace testing {

std::vector<std::pair<std::string, double>>& dscond_calls() {
  static std::vector<std::pair<std::string, double>> calls;
  return calls;
}

std::vector<i64>& qneweq_numbers() {
  static std::vector<i64> numbers;
  return numbers;
}

std::vector<std::string>& qbensy_lines() {
  static std::vector<std::string> lines;
  return lines;
}

i64& getmem_free_megabytes() {
  static i64 free = -1;
  return free;
}

}  // namespace testing

namespace {

// The library's definition of a routine that this program defines too:
// the next one in the dynamic linker's search order.
template <typename Entry>
Entry library_entry(Entry self) {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(self), &info);
  void* next = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
  if (next == nullptr) {
    std::fputs("scheme_doubles: a library routine was not found\n", stderr);
    std::abort();
  }
  return reinterpret_cast<Entry>(next);
}

}  // namespace

void dscond(const std::string& text, double value, Ws rova3, Ws rez) {
  testing::dscond_calls().emplace_back(text, value);
  static const auto entry = library_entry<void (*)(const std::string&, double, Ws, Ws)>(&dscond);
  entry(text, value, rova3, rez);
}

void qneweq(i64 mode, i64 number, Ws w, Ws g) {
  testing::qneweq_numbers().push_back(number);
  static const auto entry = library_entry<void (*)(i64, i64, Ws, Ws)>(&qneweq);
  entry(mode, number, w, g);
}

void qbensy(std::string& line, i64& pos, i64 mode, Ws w, Ws g) {
  testing::qbensy_lines().emplace_back(trim_blanks(line));
  static const auto entry = library_entry<void (*)(std::string&, i64&, i64, Ws, Ws)>(&qbensy);
  entry(line, pos, mode, w, g);
}

void getmem(i64& total, i64& free, i64& swap_total, i64& swap_free) {
  static const auto entry = library_entry<void (*)(i64&, i64&, i64&, i64&)>(&getmem);
  entry(total, free, swap_total, swap_free);
  if (testing::getmem_free_megabytes() >= 0) free = testing::getmem_free_megabytes();
}

}  // namespace vn
