// Blocks and routines of folders above the plotting library that it reads:
// the post-processor's triangle test of triangular-diagram lines and its
// list of plotted phases (defined in post/), and the diffusion workspaces'
// store-file name (defined in diffusion/). They are declared here, once, so
// that no plot file includes a header of a folder above it; post/post.hpp
// and diffusion/diffusion.hpp include this header.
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

// The store file of the diffusion workspaces: a status word, the unit the
// file is written on, its name ("NONE" until one is chosen), a read
// position and the count of save-and-reclaim calls. The status word is the
// run status of the last simulation: 0 it reached the end time (or was
// cancelled), kRunFailed it failed; the classic time loop also passes its
// region events through it.
struct VokfilBlock {
  static constexpr i64 kRunFailed = 9;
  i64 status = 0;
  i64 unit = 25;
  std::string store_file = fixed_width("NONE", 256);
  i64 read_position = 0;
  i64 saves = 0;
};
extern VokfilBlock vokfil;

}  // namespace vn
