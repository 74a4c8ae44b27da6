// The temperature at which a phase appears with zero amount, found through
// the console's command-line entry.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Fixes the phase at zero amount, releases the temperature and computes
// ("CHANGE_STATUS PH <phase>=FIX 0.0; SET_CONDITION T=NONE;
// COMPUTE_EQUILIBRIUM; !;"), reads the temperature T, enters the phase
// again ("CHANGE_STATUS PH <phase>=ENT 0.0; !;") and computes at T written
// with 8 significant digits ("SET_CONDITION T=<T>; COMPUTE_EQ; !;"). The
// phase name is refused with 1000 "ILLEGAL PHASE NAME" (routine "QSDUMM")
// when it is empty or holds ";", "!", a blank or a leading "@"; a name
// that is no phase of the system gives the phase lookup's error. Nothing
// runs then. A failing command line ends it with its error.
void qsdumm(std::string_view phase, Ws store, Ws w, Ws g);

}  // namespace vn
