// Chemical potential, activity and ln(activity) of a component in one
// phase at the constitution REZ holds, as ROVA-3 defines them, from an
// equilibrium in a private copy of the caller's ROVA-3 workspace, so that
// no equilibrium of the caller is disturbed. The copy is as large as the
// caller's workspace (its word 2), which a host may make smaller than the
// engine's 5,000,000 words.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kScratchPotentialEquilibrium = 10333;

// iel the REZ element of the component; iref non-zero for values against
// the reference states of the diffusion workspace iwd ("MUR(", "ACR(",
// "LNACR("), else "MU(", "AC(", "LNAC(". value -1e-36 on any failure.
void nmuk(i64 iph, i64 ics, i64 iel, i64 iref, double& value, Ws lwp, Ws iwd, Ws lws);
void nack(i64 iph, i64 ics, i64 iel, i64 iref, double& value, Ws lwp, Ws iwd, Ws lws);
void nlnack(i64 iph, i64 ics, i64 iel, i64 iref, double& value, Ws lwp, Ws iwd, Ws lws);
// The private copy the last call worked in (empty before the first call):
// as large as the caller's workspace, word 2 its size.
Ws scratch_potential_workspace();

}  // namespace vn
