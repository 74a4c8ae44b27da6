// The diffusion post-processor's curve collector (defined in
// diffusion/post/curve_builder.cpp), which the diagram export calls. It is
// declared here, once, so that no post file includes a header of a folder
// above it; diffusion/post/plot_data_blocks.hpp includes this header. The
// blocks it fills are post's own (post/diffusion_plot_data.hpp).
#pragma once

#include "post/diffusion_plot_data.hpp"
#include "support/types.hpp"

namespace vn {

// With valid 0: collects the curves of the current diffusion diagram from
// the store file into the blocks, time step by time step, sets valid to 1
// and leaves the collected X and Y range in pstv5 and the axis records; a
// time after the stored steps is 1000 "TIME IS OUTSIDE INTEGRATED RANGE"
// (PSTLCP). A diagram larger than the blocks is dumped in chunks (mode 1
// asks for the dump file, mode becomes 2 and unit the dump unit) and
// valid stays 0. With valid 1: the output of the collection (1001 "NO
// DATA TO PLOT" without collected values).
void pstlcp(Ws post, Ws diffusion, Ws rez, Ws rova3, Ws scratch, i64& mode, i64& unit,
            i64& valid);

}  // namespace vn
