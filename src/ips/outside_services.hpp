// Routines of higher folders that the interpolation scheme calls. Their
// owners define them and include this header instead of declaring them
// again; folders above the scheme see them through `ips/ips.hpp`.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Diffusion module (diffusion/data/phase_status_commands.cpp): the status of a
// phase and composition set in the current equilibrium of `rova3`, by a
// ready-made CHANGE_STATUS line. Codes: 1 FIX, 2 DORMANT, 3 ENTERED,
// 4 SUSPEND; a phase below 0 stands for all phases. dsetst gives FIX and
// ENTERED the amount 1, dsphst the amount passed. Errors stay set as the
// command entry left them; another code is refused (error 1000 "ILLEGAL
// PHASE STATUS CODE") and sends nothing.
void dsetst(i64 phase, i64 set, i64 status, Ws rova3, Ws store, Ws rez);
void dsphst(i64 phase, i64 set, i64 status, double amount, Ws rova3, Ws store, Ws rez);

// Diffusion module (diffusion/data/u_fraction_services.cpp): one condition of
// the current equilibrium from a state-variable name and a value.
void dscond(const std::string& text, double value, Ws rova3, Ws rez);

// Diffusion module (diffusion/data/constitution_cache.cpp): whether the element
// (REZ index) has a fixed stoichiometry in the phase: no sublattice of its
// first composition set with more than one constituent holds it.
bool ielsip(i64 iel, i64 iph, Ws iwg);

}  // namespace vn
