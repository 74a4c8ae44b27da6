// The phases that the post-processor lists for plotting; the front-end plot
// driver copies them into the plot record it sends.
#include "post/post.hpp"

namespace vn {

WordBlock<31> qsusph;

}  // namespace vn
