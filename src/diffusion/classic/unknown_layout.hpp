// The layout of the interface equation system of a time step: one 16-word
// record per equation and variable, chained from main-record word 12, the
// velocity records of the moving boundaries first (cells in order,
// boundaries from left to right, gas interfaces at cell ends included),
// then each boundary's block of NEQI equations (its potentials after the
// velocities, main-record word 13), the cell-boundary block (word 14), the
// boundary-activity block (word 15) and the temperature (word 16). Each
// equation record carries the element of its balance, its cell, boundary
// and velocity record; the variables' start values come from the time
// step's start-value record, each list onto its own block.
#pragma once

#include <vector>

#include "diffusion/interface/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// Moving boundaries of time step lts: the interfaces inside its cells but
// those between a lamellar and a matrix region, and each cell end with a
// gas-interface condition.
i64 idnif(i64 lts, Ws iw, Ws p3, Ws rez);
// Equations per moving boundary (nmklur also leaves NEQI in
// rez501.interface_equations for the time step's routines): the paraequilibrium count when header
// word 30 is set, else the diffusion components less 2.
i64 idepi(i64 lts, Ws iw, Ws p3, Ws rez);
// Equations of the system: NEQI per moving boundary, the cell-boundary
// equations (NEQI with two cells or more unless main word 76 is set), the
// activity equations and the temperature.
i64 idneq(i64 lts, Ws iw, Ws p3, Ws rez);

// The diffusion components but the vacancy, in the order the balances of
// the interface between region records left and right are written: those
// independent in both matrix phases first, then those independent in one,
// ties in component order, the dependent element last. Errors 1234
// "LPIR/LIR = 0 ", "LPRG/LRG = 0 " or "NO MATRIX PHASE " (routine
// "DGETQC"), elements empty.
void dgetqc(i64 left, i64 right, std::vector<i64>& elements, Ws iw, Ws rez);

}  // namespace vn
