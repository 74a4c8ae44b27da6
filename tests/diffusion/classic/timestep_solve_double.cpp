/*
 * Defines dcns01, cmpcal and dccph with the library's own signatures and puts a test hook in front
 * of each. A call first consults its hook, then goes on through a pointer from library_entry that
 * is looked up at the first forwarded call and kept in a static. The hooks are function-local
 * statics handed out by reference, so what a test assigns stays in force for later calls until it
 * is reset.
 */
#include "diffusion/classic/timestep_solve_double.hpp"

#include <string>

#include "database/database.hpp"
#include "diffusion/classic/library_entry.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/classic/outside_services.hpp"
#include "diffusion/classic/timestep_solve.hpp"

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

bool& charged_phases() {
  static bool charged = false;
  return charged;
}

}  // namespace testing

using testing::library_entry;

using Dcns01Entry = void (*)(double*, Ws, Ws, Ws, Ws, Ws, double*, i64&, std::string&, i64, double*,
                             double*, i64&);

void dcns01(double* x, Ws iw, Ws p3, Ws scr, Ws rez, Ws cmpw, double* u, i64& status,
            std::string& line, i64 lw, double* w, double* gridw, i64& first_call) {
  // Counted before the branch, so calls answered by a reaction and calls passed on both add one.
  ++testing::dcns01_calls();
  if (testing::dcns01_reaction()) {
    // The reaction gets status and first_call by reference and must set them itself; x, u, line
    // and the other arguments stay untouched on this path.
    testing::dcns01_reaction()(status, iw, rez, first_call);
    return;
  }
  // The static_cast stops the build if this signature and Dcns01Entry drift apart, which the
  // reinterpret_cast alone would let through.
  static const auto library = reinterpret_cast<Dcns01Entry>(
      library_entry(reinterpret_cast<void*>(static_cast<Dcns01Entry>(&dcns01)), "dcns01"));
  library(x, iw, p3, scr, rez, cmpw, u, status, line, lw, w, gridw, first_call);
}

using CmpcalEntry = void (*)(i64, std::string&, Ws, Ws, Ws, Ws, Ws);

void cmpcal(i64 lts, std::string& text, Ws work, Ws iw, Ws rez, Ws p3, Ws scr) {
  // Unlike a dcns01 reaction, the observer does not replace the call: the step output still
  // follows.
  if (testing::cmpcal_observer()) testing::cmpcal_observer()(lts, iw);
  static const auto library = reinterpret_cast<CmpcalEntry>(
      library_entry(reinterpret_cast<void*>(static_cast<CmpcalEntry>(&cmpcal)), "cmpcal"));
  library(lts, text, work, iw, rez, p3, scr);
}

using DccphEntry = bool (*)(i64, Ws);

bool dccph(i64 iph, Ws iw) {
  // Tested on each call, ahead of the lookup, so a test can switch it between two solves.
  if (testing::charged_phases()) return true;
  static const auto library = reinterpret_cast<DccphEntry>(
      library_entry(reinterpret_cast<void*>(static_cast<DccphEntry>(&dccph)), "dccph"));
  return library(iph, iw);
}

}  // namespace vn
