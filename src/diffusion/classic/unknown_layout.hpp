// The layout of the unknowns of the interface equation system of a time
// step: one 16-word record per unknown and equation, chained from
// main-record word 12 (velocities first), with the block heads in
// main-record words 13 to 16.
//
// The interface block holds NEQPI records for each moving boundary (cells
// in order, interfaces from left to right). The first NMB records carry the
// velocity unknowns (X indices 1 … NMB), the others the interface
// potentials (X indices NMB + 1 … in chain order, each interface's NEQPI − 1
// potentials together). Every record is also one flux-balance equation:
// record k is equation j = (k − 1) mod NEQPI + 1 of boundary
// (k − 1) div NEQPI + 1, whose velocity record, cell and ordinal are in
// words 9, 12 and 13 and whose element is in word 4. The elements of a
// boundary's equations are the diffusion elements but the vacancy, in REZ
// order with the boundary's dependent element moved last. Values come from
// the saved start values of the time step, each chain copied in order.
#pragma once

#include "diffusion/interface/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// The number of equations of the interface system of time step lts,
// counted as nmklur counts them.
i64 idneq(i64 lts, Ws iw, Ws p3, Ws rez);

}  // namespace vn
