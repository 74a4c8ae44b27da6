// The stepping procedures of the diffusion curve builder: each call walks
// the stored time steps (or the points of one) under the plot condition
// and stores the values of one axis variable as curve points.
#pragma once

#include "support/types.hpp"

namespace vn {

// The no-value marker of the curve arrays.
inline constexpr double kNoPlotValue = -1.0e-37;

// element := value, the real missing-value marker as the no-value marker.
void pstd2r(double& element, double value);

// One curve of the plot condition's kind (plot-condition word 0) for
// condition value number value_index (from 0): the values of variable
// code (descriptor desc) go to curve[counter] on (counter from 1) while
// counter stays within room; on return counter is the last position
// stored. status becomes -1 when the curve array is full; progress[0] -1
// after the last time step, -2 when the time lies after it. Another kind:
// 1000 "PLOT CONDITION NOT SET" (routine "PSTBRC").
void pstbrc(i64& status, i64 axis, i64* progress, i64 code, i64* desc, i64& counter,
            double* curve, i64 value_index, i64 room, Ws iw, Ws diri, Ws rez, Ws p3);

// The procedures of the kinds, with pstbrc's arguments: a profile at a
// time (1: the independent variable global or local distance), a history
// at a global distance (2) or at a distance inside the named region (3;
// a negative distance from its upper end), at an end of a region (4: the
// upper end for the condition value 1) and the tie-lines at the upper
// interface of the named region (6: two points a step). Histories take
// every stored step (independent variable 1) or step L (-L).
void pstbc1(i64& status, i64* progress, i64 code, i64* desc, i64& counter, double* curve,
            i64 value_index, i64 room, Ws iw, Ws diri, Ws rez, Ws p3);
void pstbc2(i64& status, i64* progress, i64 code, i64* desc, i64& counter, double* curve,
            i64 value_index, i64 room, Ws iw, Ws diri, Ws rez, Ws p3);
void pstbc3(i64& status, i64* progress, i64 code, i64* desc, i64& counter, double* curve,
            i64 value_index, i64 room, Ws iw, Ws diri, Ws rez, Ws p3);
void pstbc4(i64& status, i64* progress, i64 code, i64* desc, i64& counter, double* curve,
            i64 value_index, i64 room, Ws iw, Ws diri, Ws rez, Ws p3);
void pstbc6(i64& status, i64* progress, i64 code, i64* desc, i64& counter, double* curve,
            i64 value_index, i64 room, Ws iw, Ws diri, Ws rez, Ws p3);

// The stepping of the plot condition INTEGRAL: by the independent variable
// (plot-condition word 84) every stored time step from the first (1; the
// main record's current time step follows), or only the time-step record
// s (-s). For each step the value of the variable (T, P, the time, an
// integral quantity or a symbol of them; other variables give no value)
// goes to curve[counter] (counter from 1). end becomes -1 after the last
// step, full -1 when the counter reaches the capacity. Error 1001 "FATAL
// ERROR IN STEPPING PROCEDURE" (routine "PSTBC5") for another independent
// variable.
void pstbc5(i64& full, i64& end, i64 code, i64& counter, double* curve, i64 capacity, Ws iw,
            Ws diri, Ws rez, i64* desc, Ws p3);

}  // namespace vn
