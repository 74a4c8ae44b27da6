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
