// The triangle test of triangular-diagram lines: the switches the pen reads
// and the clip code of a point against the triangle in the plot frame.
#pragma once

#include "plot/outside_services.hpp"
