// Saving, adding and subtracting whole sets of results while the phase
// engine assembles a phase from several parameter sums (partitioned phases,
// the two groups of the ionic liquid).
#pragma once

#include "rez/data/data.hpp"
#include "support/types.hpp"

namespace vn {

inline constexpr i64 kSavedConstituents = 200;

// The region of a saved array that may hold non-zero words: the first
// `words` reals of each of the first `rows` rows.
struct SavedExtent {
  i64 rows = 0;
  i64 words = 0;
};

// The saved results: gsq0, the first-derivative blocks of at most 200
// constituents and the pair blocks of their pairs (same layouts as the
// result arrays); n the number of constituents saved, slots the value of
// result_slots when they were saved. Every word of a slot above `slots` is
// zero in q0, and in the rows of the n constituents and their pairs when
// the mode saved them; the extents record what gslyt3 wrote so that it can
// keep them so.
struct SavedResults {
  double q0[kPropertySlots * 6] = {};
  double q1[kSavedConstituents * kPropertySlots * 3] = {};
  double q2[kResultPairs * kPropertySlots] = {};
  i64 n = 0;
  i64 slots = kPropertySlots;
  SavedExtent q0_extent{1, kPropertySlots * 6};
  SavedExtent q1_extent;
  SavedExtent q2_extent;
};
extern SavedResults gzlyt3;

// The highest property slot in which the current results may be non-zero:
// above it every value and derivative word of the current constituents and
// their pairs is zero, so gslyt3, gzdis3 and gzsubo need not touch it. Clearing the results sets it to kPropertySlots; the phase
// engine lowers it to the slots the summation added to when the phase's
// model writes nothing but slot 1 besides the summation.
extern i64 result_slots;
// The highest property slot the parameter summation has added to since the
// results were last cleared (at least 1, the slot of the entropy).
extern i64 summed_slots;

// Saves the current results into gzlyt3 and clears them (the slots up to
// result_slots). The argument is not read.
void gslyt3(Ws w);
// Adds the saved disordered part to the ordered phase's results (record
// lokph); the first argument is not read.
void gzdis3(i64 cross, i64 lokph, Ws w);
// gzdis3 followed by gslyt3, with the same results, saved words and
// errors: the sum of each word is stored into the saved results at once.
void add_disordered_part_and_save(i64 cross, i64 lokph, Ws w);
// Current results := saved minus current, with the chain rule of the
// averaged fractions (gzsubo) or word by word (gzsubox).
void gzsubo(Ws w);
void gzsubox(Ws w);

}  // namespace vn
