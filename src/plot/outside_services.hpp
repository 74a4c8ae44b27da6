// Blocks and routines of folders above the plotting library that it reads:
// the post-processor's triangle test of triangular-diagram lines and its
// list of plotted phases (defined in post/). They are declared here, once, so
// that no plot file includes a header of a folder above it; post/post.hpp
// includes this header.
#pragma once

#include <string>

#include "support/text.hpp"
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

// The phases listed for plotting: word 1 the count n (at most 10), words 2
// to 11 the first list, words 12 to 21 the second list.
extern WordBlock<31> qsusph;

}  // namespace vn
