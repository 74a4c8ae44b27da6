// The layout of the unknowns of the interface equation system of a time
// step: one 16-word record per unknown and equation, chained from
// main-record word 12 (velocities first), with the block heads in
// main-record words 13 to 16.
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
// word 12 is released and words 12 to 16 are cleared. Failures through the
// error state.
void nmklur(i64 lts, i64& neq, i64& nmb, i64& ncb, i64& nact, Ws iw, Ws p3, Ws scr, Ws rez);

}  // namespace vn
