// Local equilibrium at one grid point of a region holding SPHEROID or
// 2ND_MATRIX phases beside its MATRIX. The region's ROVA-3 equilibrium
// (number 1000·cell + region + 100) is selected by the caller; dmecag
// imposes the point's total amounts, computes the equilibrium where they
// moved and stores the phases' site fractions and the dispersed phases'
// volume fractions at the point.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Equilibrium at grid point ipt of the region with definition record ldef
// (region number reg of cell number cell), phase records from lfirst. uft
// holds the point's total u-fraction of every element (element e at
// element_slot(e), as the interface routines place it). lel
// returns the last element that is not zero-volume; cndstr returns the sum
// condition set ("N(A)+N(B)=1;!"); eqcond keeps the amounts imposed at the
// last computed point from call to call. Amounts that moved by no more
// than a thousandth of the simulation's accuracies since that point copy
// point ipt - 1. No current time step: error 1234 " NO TIMESTEP"
// (routine "DMECAG"), set silently. Other errors are left set.
void dmecag(i64 cell, i64 ldef, i64 reg, i64 lfirst, i64& lel, i64 ipt, const double* uft,
            std::string& cndstr, std::vector<double>& eqcond, Ws iw, Ws p3, Ws rez, Ws scr);

// zvmol := the moles bound in the zero-volume phases of the region (phase
// records from lfirst) at the equilibrium just computed; rkorr (one per
// species, index = species number) the volume-fraction weighted content of
// zero-volume species in the other phases. Both 0 without a zero-volume
// phase.
void dsgrpc(std::vector<double>& rkorr, i64 ipt, i64 lfirst, double& zvmol, Ws iw, Ws p3, Ws rez);

// Start and numerical settings for such equilibria; true when an error is
// set.
bool dssief(Ws p3, Ws rez, Ws scr);

// The element the diffusion data exclude; NONE without one.
i64 excluded_diffusion_element(Ws rez);
// The amount in phase record p at the current equilibrium of the
// volume-carrying elements, or, for a zero-volume phase, of every element
// but the excluded one: "N(PHASE#set,EL)" summed.
double dispersed_phase_amount(i64 p, Ws iw, Ws p3, Ws rez);

}  // namespace vn
