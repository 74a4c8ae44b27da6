// Text dumps of a homogenization run's state for outside tools: ten files
// that describe the system, written on the first call of a run, and
// thirteen that get one block per stored state (replaced on the first
// call, appended to on later ones, and made when missing, so that dumps
// switched on during a run start with the state of that moment). One
// value per line, written on unit 20 in the working directory.
#pragma once

#include "support/types.hpp"

namespace vn {

// Writes the state after the initial state (first true) or a stored step.
// work: room for the property evaluation of a volume. error keeps the
// failing routine's code after "ERROR DUMPING RESULTS TO FILE".
void mrxfiledump(bool first, i64 time_step, i64 settings, i64& error, Ws iw, Ws rova3, Ws rez,
                 Ws scratch, double* work);

}  // namespace vn
