/*
 * Switches the status of a T or P condition and its potential for one linearised solve, where an
 * error skips the stages after it.
 */
#include "zuvo/stepmap/tp_derivatives.hpp"

#include "support/error_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

void qderiv(i64 lcond, Ws w, Ws g) {
  if (iqpreq(w) == 0) return;
  qtpde2.kind = 0;
  const i64 code = w[lcond + cnw::kCode];
  const bool tp = code == 1 || code == 2;
  i64 potential = 0;
  if (tp) {
    w[lcond + cnw::kStatus] = 1;
    qpfind(potential, code, 0, w);
    if (error_pending()) return;
    w[potential + ptw::kStatus] = 0;
    // Set only once the potential is found, so a failed search leaves 0 here.
    qtpde2.kind = code;
  }
  qcomix(w, g);
  if (!error_pending() && conditions_complete(w, g)) {
    qphinv(lcond, 1, w, g);
    i64 flag = 0;
    if (!error_pending()) qeqequ(lcond, flag, w, g);
    double step = 1.0;
    if (!error_pending()) qdycal(lcond, step, w, g);
  }
  // Reached even when a stage above failed, so neither status stays switched.
  if (tp) {
    w[lcond + cnw::kStatus] = -1;
    w[potential + ptw::kStatus] = -1;
  }
}

}  // namespace vn
