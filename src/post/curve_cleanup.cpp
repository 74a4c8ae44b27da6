// Clean-up passes over the curve list of the in-memory diagram.
#include "post/rova3_post.hpp"

namespace vn {

void post_sort_data(double&, double&, double&, double&, Ws) {}
void psortd(double*, double*, i64) {}
void remove_rnone_data() {}
void label_number_line() {}

}  // namespace vn
