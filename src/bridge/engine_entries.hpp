// Run-mode entries of the end-member, stability and fast-path services of
// the Gibbs energy engine. Each routes by the run mode; in the engine's own
// run mode it calls the body native_... with the caller's arguments.
#pragma once

#include "support/types.hpp"

namespace vn {

// Property sextet of the end member of phase iph holding species isp on the
// most sublattices (body native_g3pc).
void g3pc(i64 iph, i64 isp, double* v, Ws w);
// Reference energy of end member lref per mole of component (body
// native_gzcref).
void gzcref(i64 iph, i64 k, i64 lref, double ratio, bool quick, double* v, Ws w);
// The stability value of the last phase calculation (body native_gstabt).
bool gstabt(double& value, Ws w);
// G of a phase and composition set by the fast path (body native_kzgmc1).
void kzgmc1(i64 iph, i64 ics, double& g, Ws w);

}  // namespace vn
