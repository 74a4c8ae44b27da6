// The phases that the post-processor lists for plotting; the front-end plot
// driver copies them into the plot record it sends.
#include "post/post.hpp"

namespace vn {

WordBlock<31> qsusph;

void lp3spp(std::string& /*line*/, i64& /*pos*/, i64& /*curves_ready*/, Ws /*post*/,
            Ws /*rova3*/, Ws /*rez*/) {}

void lp3rpp(std::string& /*line*/, i64& /*pos*/, i64& /*curves_ready*/, Ws /*post*/,
            Ws /*rova3*/, Ws /*rez*/) {}

}  // namespace vn
