// Measured points that GRAPHICS_PLOT collects while an experiment file is
// compiled, written on the graphics unit as datasets of the post-processor's
// plot-data format. Private to the console's files.
#pragma once

#include "support/types.hpp"

namespace vn {

// Writes the points held, one block per dataset from 1 to 20 (a dataset
// without points, and points of dataset 0, give nothing). The buffer is
// left as it is.
void write_graphics_data(i64 unit);
// The end of a compiled block: the points held are written (or, when the
// count is past the buffer, a warning on the error unit), the graphics
// unit is closed and the buffer emptied.
void close_graphics_data();

}  // namespace vn
