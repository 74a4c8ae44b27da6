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

#include "support/types.hpp"

namespace vn {

// Largest number of unknowns of the interface equation system.
inline constexpr i64 kMaxInterfaceUnknowns = 500;

// Lays out the unknown records of time step lts: neq the number of
// equations, nmb the moving boundaries, ncb the cell-boundary and nact the
// boundary-activity equations. With no unknown the chain at main-record
// word 12 is released and words 12 to 16 are cleared. After the interface
// block come the cell-boundary block (kind 3, main-record word 14; its
// values and elements copied from the saved cell-boundary entries in
// order), the boundary-activity block (kind 4, main-record word 15; for
// each cell the lower end, then the upper end, one record per open value
// of its iterative activity condition, word 12 the cell number and word 13
// the end's ordinal, 1 for the lower end and the cell's last boundary for
// the upper one; values and elements copied from the saved activity
// entries in order) and, when the temperature is an unknown (main-record
// word 77 = 1), the temperature record (kind 5, main-record word 16, the
// value of main-record word 79), X indices running on in that order. An
// unknown without a saved entry starts at the missing marker. Gas-interface
// unknowns are refused with error 1234. Failures (routine "NMKLUR"): 1245
// " LSV = 0" without saved start values for the interface, cell-boundary
// or activity blocks, 1234 " (LIV) LUR = 0 ", " (LCS) LUR = 0 ",
// " (LJC) LUR = 0 " or " (LAC) LUR = 0 " when the saved velocity,
// potential, cell-boundary or activity entries outnumber their records.
void nmklur(i64 lts, i64& neq, i64& nmb, i64& ncb, i64& nact, Ws iw, Ws p3, Ws scr, Ws rez);

// The reference element of the cell-boundary equations into main-record
// word 87: the first dependent element of the first cell's last region
// that is not zero-volume, else the first diffusion component.
void dcdpsc(i64 lts, Ws iw, Ws rez);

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
