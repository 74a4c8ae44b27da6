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

#include "support/types.hpp"

namespace vn {

// Unknown record.
namespace unkrec {
inline constexpr i64 kWords = 16;
inline constexpr i64 kVelocityIndex = 2;
inline constexpr i64 kScale = 3;
inline constexpr i64 kComponent = 4;
inline constexpr i64 kValue = 5;
inline constexpr i64 kIndex = 6;
inline constexpr i64 kElement = 7;
inline constexpr i64 kKind = 8;
inline constexpr i64 kVelocityRecord = 9;
inline constexpr i64 kRightRegion = 10;
inline constexpr i64 kLeftRegion = 11;
inline constexpr i64 kCell = 12;
inline constexpr i64 kBoundary = 13;
inline constexpr i64 kSavedCell = 14;
inline constexpr i64 kSavedBoundary = 15;
// Kinds (word 8).
inline constexpr i64 kPotential = 0;
inline constexpr i64 kVelocity = 1;
inline constexpr i64 kCellBoundary = 3;
inline constexpr i64 kBoundaryActivity = 4;
inline constexpr i64 kTemperature = 5;
}  // namespace unkrec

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

// The number of equations of the interface system of time step lts,
// counted as nmklur counts them.
i64 idneq(i64 lts, Ws iw, Ws p3, Ws rez);

}  // namespace vn
