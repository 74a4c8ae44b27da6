// Saving, adding and subtracting whole sets of results while the phase
// engine assembles a phase from several parameter sums (partitioned phases,
// the two groups of the ionic liquid).
#pragma once

#include "rez/data/data.hpp"
#include "support/types.hpp"

namespace vn {

inline constexpr i64 kSavedConstituents = 200;

// The saved results: all of gsq0, the first-derivative blocks of at most
// 200 constituents and the pair blocks of their pairs (same layouts as the
// result arrays); n the number of constituents saved.
struct SavedResults {
  double q0[kPropertySlots * 6] = {};
  double q1[kSavedConstituents * kPropertySlots * 3] = {};
  double q2[kResultPairs * kPropertySlots] = {};
  i64 n = 0;
};
extern SavedResults gzlyt3;

// Saves the current results into gzlyt3 and clears them. The argument is
// not read.
void gslyt3(Ws w);
// Adds the saved disordered part to the ordered phase's results (record
// lokph); the first argument is not read.
void gzdis3(i64 cross, i64 lokph, Ws w);
// Current results := saved minus current, with the chain rule of the
// averaged fractions (gzsubo) or word by word (gzsubox).
void gzsubo(Ws w);
void gzsubox(Ws w);

}  // namespace vn
