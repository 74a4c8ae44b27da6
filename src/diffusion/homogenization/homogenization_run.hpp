// The run of one simulation with the homogenization model.
#pragma once

#include "support/types.hpp"

namespace vn {

// Runs the homogenization model from the current time step of the
// diffusion workspace iw to the end time (or over the span of settings
// root word 19 while its word 17 is 1). rova3 and rez are the ROVA-3 and
// REZ workspaces, scratch the workspace of ROVA-3 command lines, work the
// real work array of the diffusion module (work_size words), error the
// run's error flag (out) and second the console's second work array.
// While the model is not part of this library the call writes error 1234
// "HOMOGENIZATION MODEL NOT AVAILABLE", sets error to 1 and main-record
// word 93 to 1, so that the caller goes no further with the simulation.
void mrxwsinit(Ws iw, Ws rova3, Ws rez, Ws scratch, double* work, i64 work_size, i64& error,
               Ws second);

}  // namespace vn
