// Quantities of a size class for the mass balance and the step control:
// the volume of one particle, the moles held and their change over a step,
// the rate of change of a size class's volume and the nucleated volume of
// a class; and the bookkeeping of the nucleation sites of a time record,
// which particles use up as they grow and give back as they dissolve.
#pragma once

#include "support/types.hpp"

namespace vn {

// f r^3 of one particle (f the class's volume factor); 0 for no size class.
double gtptvol1(i64 size_class, Ws w);
// The moles in the size class: volume times particles over the molar
// volume of the class-state record.
double gtlptmov(i64 state, i64 size_class, Ws w);
// The sum of the size class's element moles over the elements that are
// not interstitial.
double gtlptmol(i64 root, i64 size_class, Ws w);
// The change of the size class's moles over the step, from its source's
// particle volume (0 without a source).
double ptdmol(i64 state, i64 size_class, Ws w);
// The moles of element i by the precipitate-side interface composition.
double ptlmol(i64 element, i64 n, i64 state, i64 size_class, Ws w);
// 3 f r^2 (dr/dt) N; 0 for no size class.
double getdvdt1(i64 size_class, Ws w);
// The rate of the nucleated volume of the class: its transient nucleation
// rate over all its sites times the volume of a critical nucleus.
double calnudt1(i64 state, Ws w);
// True when the size class was made by a split in this step: no source,
// and moles in its first element word.
i64 isnewsplit(i64 size_class, Ws w);
// The molar volume of the class's start state := v.
void setprevol(i64 class_record, double v, Ws w);
// The site number of kind 0 .. 5 := max(0, number + delta).
void updatesn(i64 kind, i64 unused, i64 time_record, double delta, Ws w);
// Time word 7 += delta when the class's word 10 is not 0 and flag is 0.
void updnsn(i64 flag, i64 class_record, i64 time_record, double delta, Ws w);
// The sites that the size class's growth over the step used up (or set
// free) go back to the time record of the class-state record.
void calstchg(i64 unused, i64 state, i64 size_class, Ws w);
// The empty size classes of the class-state record, on the debug channel.
void writelpt(i64 state, Ws w);

}  // namespace vn
