// The ReGIS driver: position and vector commands on an 800 by 480 screen,
// writing intensities for the colours.
#pragma once

#include "plot/device_model.hpp"

namespace vn {

void gdregi(i64 operation, double* a1, double* a2);  // device 4

}  // namespace vn
