// What a user may change of a database mobility: estimates of the mobility
// of an element in a phase as functions of T and P (main-record word 95),
// enhancement factors (main-record word 94), and the grain-boundary and
// dislocation-core contributions of a phase record's grain-boundary model
// (phase-record word 22).
#pragma once

#include "support/types.hpp"

namespace vn {

// The first estimate entered for element iel in phase iph, evaluated at
// tp = (T, P); found := -1. Without one found := 0 and the result is 0.
double dgmest(i64 iel, i64 iph, i64& found, const double* tp, Ws iw);
// The first enhancement factor entered for element iel in phase iph; 1
// when there is none, 0 when the workspace has no main record.
double dgmefc(i64 iel, i64 iph, Ws iw);
// Adds the grain-boundary and dislocation contributions of phase record
// lap to the mobility mob of species isp (phase iph, composition set ics,
// sublattice isub for the database mobility) in place. With recompute 1
// the equilibrium is calculated again at the shifted temperature and back.
// No current time step: error 1234 " no time " (routine "DGBADD", written
// and left set), mob unchanged. The REZ temperature is always restored.
void dgbadd(i64 lap, double& mob, i64 recompute, i64 iph, i64 ics, i64 isp, i64 isub, Ws iw,
            Ws iwp, Ws iwg);

}  // namespace vn
