// The interfacial energy of a precipitate class at the start of a run and
// at each new matrix equilibrium, by the class's option (class word 97): a
// value given by the user (2), the broken-bond estimate (3, or 0 when never
// set) scaled by class word 45, or the user's function of R and T (4); and
// the messages that report an estimate or its failure to the host.
#pragma once

#include "support/types.hpp"

namespace vn {

// Sets the interfacial energy of the class of class-state record `state`
// in the time record `time`. An estimate that fails during a run (time
// above 0) falls back to the last value used, class word 7, and switches
// the class to option 2 for good; at time 0 it leaves 305 pending. Any
// other option only warns the host.
void geteffse(i64 root, i64 time, i64 state, const double* unused, Ws rova3, Ws rez,
              Ws scratch, Ws w);

// The user's function `function` at R = radius and T = temperature; a
// pending error is reported at once.
void tkgsef(i64 function, double& result, double radius, double temperature, Ws w);

// "SIGMA ( matrix / precipitate ) = value J/m^2" to the host.
void prsigma(double value, i64 matrix_phase, i64 matrix_set, i64 precipitate_phase,
             i64 precipitate_set, Ws rova3, Ws rez, Ws w);
// The failure of an estimate, with the last value kept (ersigma) or the
// advice to give one (ersigmb, which leaves 305 pending in every case).
void ersigma(i64 code, i64 matrix_phase, i64 matrix_set, i64 precipitate_phase,
             i64 precipitate_set, Ws rova3, Ws rez, Ws w);
void ersigmb(i64 code, i64 matrix_phase, i64 matrix_set, i64 precipitate_phase,
             i64 precipitate_set, Ws rova3, Ws rez, Ws w);

}  // namespace vn
