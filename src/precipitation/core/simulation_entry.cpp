/*
 * Picks one of three simulation drivers by the simulation type in the condition record and hands
 * it every argument. root is filled from the workspace first, because the progress reset, the type
 * lookup and the driver all depend on it.
 */
#include "precipitation/core/simulation_entry.hpp"

#include "precipitation/core/diagram_drivers.hpp"
#include "precipitation/core/isothermal_driver.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/progress_output.hpp"
#include "precipitation/core/run_services.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

constexpr i64 kTtt = 2;
constexpr i64 kCct = 3;
constexpr std::size_t kNameWidth = 256;

}  // namespace

void tksim2(i64 mode, i64& root, i64& status, Ws rova3, Ws rez, Ws w, Ws scratch) {
  root = w[kRootWord];
  needprnt(root, RootView(w, root)[proot::kStartTime], w, 0);
  // Both names are set whatever the type, before a driver runs.
  tkwio.result_file = fixed_width("TKDATA.NUV", kNameWidth);
  tkwio.ttt_file = fixed_width("TKDATATTT.NUV", kNameWidth);
  switch (condition_of(root, w)[pcond::kSimulationType]) {
    case kTtt: tksimttt(mode, root, status, rova3, rez, w, scratch); break;
    case kCct: tksimcct(mode, root, status, rova3, rez, w, scratch); break;
    default: tksimmul(mode, root, status, rova3, rez, w, scratch); break;
  }
}

}  // namespace vn
