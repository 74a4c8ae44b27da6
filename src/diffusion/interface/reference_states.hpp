// The reference states of the diffusion module: the SET_REFERENCE_STATE
// command, which sets a component's reference state in equilibrium 300
// and records it in the list of header word 18 (records of 6 words: next,
// species or -1 for "*", phase or 0 for "SER", temperature with -1e-36 for
// the current one, pressure), and the replay of that list in another
// equilibrium.
#pragma once

#include <string>

#include "diffusion/data/diffusion_workspace.hpp"
#include "support/types.hpp"

namespace vn {

inline constexpr i64 kReferenceStateEquilibrium = 300;

// The SET_REFERENCE_STATE command of the diffusion monitor. iwd the
// diffusion workspace, lws REZ, lwp the ROVA-3 workspace.
void voksrs(std::string& cmd, i64& ipos, Ws iwd, Ws lws, Ws lwp, i64 len);

// Runs "set-ref " species " " phase ",,,,,,,,,,,,,,,,,!;" in the current
// equilibrium of p3 for every record of the list, in list order ("*" for
// all components, "SER" for phase 0). False with the error set when a
// name cannot be had or a line fails.
bool replay_reference_states(Ws iwd, Ws p3, Ws ws2, Ws rez);

}  // namespace vn
