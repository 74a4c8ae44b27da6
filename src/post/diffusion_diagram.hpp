// The diffusion post-processor's current diagram as an in-memory diagram
// (rova3_post.hpp): curves, curve-number labels, legend entries, the
// plot-condition title and the cell label, built from the collected
// plot-data blocks (post/diffusion_outside_services.hpp).
#pragma once

#include "post/rova3_post.hpp"
#include "support/types.hpp"

namespace vn {

// Appends the curves and labels of the collected blocks to `root` (whose
// lists the caller has emptied), stores the data range of the stored points
// as the X and Y descriptors' LADAMN and LADAMX (1e36 and -1e36 when no
// ordinary curve was made), and sets the plotting library's logarithmic
// switches of X and Y. Only the post workspace is read; the blocks are read
// within their sizes and the plot-condition record within its values.
void vok_post_make_structure(Ws diffusion, Ws rova3, Ws rez, Ws post, Ws scratch);

}  // namespace vn
