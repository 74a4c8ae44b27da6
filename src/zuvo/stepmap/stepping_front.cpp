/*
 * Starts a whole stepping run with the number of phases as listed variable, picking the loop by
 * the lowest Scheil bit.
 */
#include "zuvo/stepmap/stepping_front.hpp"

#include <array>
#include <string>

#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/reentrant_stepping.hpp"
#include "zuvo/stepmap/stepping_loop.hpp"

namespace vn {

namespace {

// Values collected per point by a re-entrant run.
constexpr i64 kStepValues = 500;

}  // namespace

void qstepp(Ws store, Ws w, Ws g) {
  std::array<double, kStepValues> cav{};
  std::array<i64, kSteppingPhaseCodes> npr{};
  std::string yaxel = "NP(*)";
  yaxel.resize(60, ' ');
  // With -1 qstepl follows all its lines in one call and does not return between them.
  i64 icode = -1;
  i64 nv = kStepValues;
  i64 ncol = 0;
  if ((cscheil.scheil_on & 1) != 0) {
    qsteplr(icode, nv, cav.data(), npr.data(), yaxel, ncol, store, w, g);
  } else {
    qstepl(icode, nv, cav.data(), npr.data(), yaxel, ncol, store, w, g);
  }
}

}  // namespace vn
