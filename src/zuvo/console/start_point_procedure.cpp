// The calculate-and-store sequence that makes a start point for stepping
// and mapping: the current equilibrium is calculated, retried with new
// start values and rescued once through global minimisation, and stored as
// an initial equilibrium with the given direction.
#include <array>
#include <string>

#include "bridge/bridge.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr i64 kInitialList = 2;
constexpr i64 kMostNewStartValues = 2;
constexpr i64 kStartValuesFailed = 1612;

bool calculate(Ws w, Ws g) {
  i64 kph = 0;
  qequil(0, kph, w, g);
  return !error_pending();
}

}  // namespace

bool store_start_point(Rova3Call& c, i64 direction) {
  Ws w = c.rova3;
  Ws g = c.rez;
  i64 retries = 0;
  while (!calculate(w, g)) {
    const i64 code = fel1.code;
    reserr();
    if (code == kStartValuesFailed && retries < kMostNewStartValues) {
      ++retries;
      qbstrt(static_cast<i64>(c.mode), w, g);
      continue;
    }
    const i64 out = output_unit();
    const std::string text =
        concat({"Calculation error ", fmt_i(code, 5), ", trying global minimization ."});
    boutxt(out, text, static_cast<i64>(text.size()));
    NewPhaseList new_phases;
    qmjbsv1(0, 0, new_phases.words(), w, g);
    reserr();
    const bool rescued = calculate(w, g);
    unit_write_line(out, rescued ? "...OK" : "");
    break;
  }
  if (error_pending()) return false;
  qbseql(kInitialList, direction, w, g);
  return !error_pending();
}

}  // namespace vn
