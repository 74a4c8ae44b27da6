// The kernels of the size distributions: each turns the size classes of
// one class-state record (or the grain list of one time record) into the
// points of a distribution. Size-class lists and grain lists run from the
// largest size to the smallest, which every formula relies on.
#pragma once

#include <array>

#include "support/types.hpp"

namespace vn {

// One point of a distribution: its value and its two sizes (which size is
// which depends on the kernel).
struct DistributionPoint {
  double value = 0.0;
  double first = 0.0;
  double second = 0.0;
};
// The most points a distribution holds; further size classes or grains
// are not taken.
inline constexpr i64 kMaxDistributionPoints = 10'000;
using DistributionPoints = std::array<DistributionPoint, kMaxDistributionPoints>;

// The particle kernels on the class-state record `state`; count := the
// number of points. option 1 gives radii, any other diameters.
// Number per unit size rescaled to add up to the particle density, at the
// reported sizes.
void rgsizejl(i64 root, i64 state, i64 option, i64& count, DistributionPoints& p, Ws w);
// rgsizejl normalised to sum 1, at the sizes over the mean radius.
void rgsizeln(i64 root, i64 state, i64 option, i64& count, DistributionPoints& p, Ws w);
// Number per unit size over the neighbour bounds of the reported sizes
// (upper and lower bound as the two sizes).
void rgsize(i64 root, i64 state, i64 option, i64& count, DistributionPoints& p, Ws w);
// Number per unit size over the class bounds, at the reported sizes.
void rgsizejq(i64 root, i64 state, i64 option, i64& count, DistributionPoints& p, Ws w);
// Fraction per unit reduced radius over the neighbour bounds of the radii.
void rgsizeg(i64 root, i64 state, i64& count, DistributionPoints& p, Ws w);
// Per unit radius (rgsizea) and fraction per unit reduced radius
// (rgsizem) on `bins` equal bins from `largest` down to `smallest`.
void rgsizea(i64 root, i64 state, double smallest, double largest, i64 bins, DistributionPoints& p, Ws w);
void rgsizem(i64 root, i64 state, double smallest, double largest, i64 bins, DistributionPoints& p, Ws w);
// The aspect ratio of every size class (value) at its reported size.
void rdaspdis(i64 root, i64 state, i64 option, i64& count, DistributionPoints& p, Ws w);
// The grain kernels on a time record's grain list (g) or recrystallised-
// grain list (x): number per unit size; over the reduced size, normalised,
// ending with (0, 0); number per uniform interval, ending with (0, 0).
void rdgspdis(i64 root, i64 time_record, i64 option, i64& count, DistributionPoints& p, Ws w);
void rdxspdis(i64 root, i64 time_record, i64 option, i64& count, DistributionPoints& p, Ws w);
void rdgspdi2(i64 root, i64 time_record, i64 option, i64& count, DistributionPoints& p, Ws w);
void rdxspdi2(i64 root, i64 time_record, i64 option, i64& count, DistributionPoints& p, Ws w);
void rdgspdid(i64 root, i64 time_record, i64 option, i64& count, DistributionPoints& p, Ws w);
void rdxspdid(i64 root, i64 time_record, i64 option, i64& count, DistributionPoints& p, Ws w);

}  // namespace vn
