// Blocks and routines of the post-processor that the pen reads: the
// triangle test of triangular-diagram lines. They are defined in post/ and
// declared here, once, so that no plot file includes a header of a folder
// above it; post/post.hpp includes this header.
#pragma once

#include "support/types.hpp"

namespace vn {

// 4711 while the post-processors draw one line of a triangular diagram.
extern WordBlock<1> cnpcln;
// Word 1: lowest bit set while triangle clipping is on.
extern WordBlock<2> zdrclp;

// Clip code of a plot point against the triangle drawn in the frame: bit 1
// above the rising left side, bit 2 above the falling right side, bit 4
// below the base; 0 inside.
i64 jtrvis(double x, double y);

}  // namespace vn
