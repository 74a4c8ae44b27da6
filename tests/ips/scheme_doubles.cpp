/*
 * The functions here carry the names and signatures of library routines, so that calls meant for
 * the library arrive here first. Arguments are noted in static stores that tests read and empty,
 * and the call then goes on to the library's definition, found through the dynamic linker. With
 * analytic values set, sc_ce and get_equil_values work as a pair without the engine: the first
 * stores the point, the second computes values from the point stored last. The stores last as long
 * as the program, which is why the fixture resets them around each test.
 */
#include "ips/scheme_doubles.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "ips/equilibrium_values.hpp"
#include "ips/grid_point_equilibrium.hpp"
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

AnalyticValue& analytic_values() {
  static AnalyticValue f;
  return f;
}

std::function<bool(const double*)>& analytic_failure() {
  static std::function<bool(const double*)> f;
  return f;
}

std::vector<std::vector<double>>& sc_ce_points() {
  static std::vector<std::vector<double>> points;
  return points;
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
  // dladdr turns the routine's own address into its linker name, so no mangled name has to be
  // written out. This needs the routine in the dynamic symbol table; otherwise the name is null
  // and the program stops. RTLD_NEXT searches behind the object holding this code, so the result
  // is not the double itself.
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
  // Looked up once, at the first call. The function type is spelled out to pick the right
  // overload, and the line does not compile if no dscond has that signature.
  static const auto entry = library_entry<void (*)(const std::string&, double, Ws, Ws)>(&dscond);
  entry(text, value, rova3, rez);
}

void qneweq(i64 mode, i64 number, Ws w, Ws g) {
  testing::qneweq_numbers().push_back(number);
  static const auto entry = library_entry<void (*)(i64, i64, Ws, Ws)>(&qneweq);
  entry(mode, number, w, g);
}

void qbensy(std::string& line, i64& pos, i64 mode, Ws w, Ws g) {
  // The copy is taken before the call because line goes on by non-const reference and may come
  // back changed.
  testing::qbensy_lines().emplace_back(trim_blanks(line));
  static const auto entry = library_entry<void (*)(std::string&, i64&, i64, Ws, Ws)>(&qbensy);
  entry(line, pos, mode, w, g);
}

void sc_ce(Ws rez, Ws rova3, i64 branch, i64 hint, i64& err, const double* point) {
  if (testing::analytic_values()) {
    // A point holds the element fractions, then T and P: 2 + 2 = 4 numbers for Cu-Ni. They are
    // copied, since the caller's array need not outlive the call.
    const auto n = static_cast<std::size_t>(ips::ipsroot().nr_of_elements + 2);
    testing::sc_ce_points().emplace_back(point, point + n);
    if (testing::analytic_failure() && testing::analytic_failure()(point)) err = 1;
    return;
  }
  static const auto entry =
      library_entry<void (*)(Ws, Ws, i64, i64, i64&, const double*)>(&sc_ce);
  entry(rez, rova3, branch, hint, err, point);
}

void get_equil_values(Ws rez, Ws rova3, i64 branch, i64& err) {
  if (testing::analytic_values()) {
    ips::Branch& b = *ips::find_branch(branch);
    // Relies on an earlier sc_ce call with analytic values set; with no stored point, back() would
    // be undefined. The buffers keep their sizes, and their derivatives are left alone.
    const std::vector<double>& point = testing::sc_ce_points().back();
    for (std::size_t f = 0; f < b.value_buffers.size(); ++f) {
      std::vector<double>& v = b.value_buffers[f].values;
      for (std::size_t j = 0; j < v.size(); ++j) v[j] = testing::analytic_values()(f, j, point.data());
    }
    return;
  }
  static const auto entry = library_entry<void (*)(Ws, Ws, i64, i64&)>(&get_equil_values);
  entry(rez, rova3, branch, err);
}

void getmem(i64& total, i64& free, i64& swap_total, i64& swap_free) {
  static const auto entry = library_entry<void (*)(i64&, i64&, i64&, i64&)>(&getmem);
  entry(total, free, swap_total, swap_free);
  // Replaces the free figure after the real call, so the total and the swap figures remain those
  // of the machine.
  if (testing::getmem_free_megabytes() >= 0) free = testing::getmem_free_megabytes();
}

}  // namespace vn
