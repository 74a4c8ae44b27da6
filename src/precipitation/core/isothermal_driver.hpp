// The driver of isothermal runs and of runs along a temperature-time table
// or a temperature expression (multi-stage heat treatments).
#pragma once

#include <array>

#include "support/types.hpp"

namespace vn {

// COMMON dtparameter: four step-control reals (0.6, 0.1, 0.05, 0.01 while
// a run goes on).
struct DtparameterBlock {
  std::array<double, 4> values{};
};
extern DtparameterBlock dtparameter;

// Runs the set-up from its newest state to the end time: every record
// copies the state, renews the matrix equilibria when the temperature has
// moved, nucleates, grows, closes the mass balance (a rejected step is
// redone with half the step) and stores the results. root := workspace
// word 4; status := 1 when the run started, 0 when the current time
// already was the end time. Mode 0 starts a run (result file, start state,
// initial distributions and composition); a positive mode continues from
// the newest state without that set-up.
void tksimmul(i64 mode, i64& root, i64& status, Ws rova3, Ws rez, Ws w, Ws scratch);

}  // namespace vn
