// Small readers of the post, ROVA-3, REZ and store workspaces.
#include "post/rova3_post.hpp"

namespace vn {

void np3ups(double&, double&, double&, double&, Ws) {}
void np3pth(i64, i64& nfixed, i64& nentered, std::vector<i64>&, std::vector<i64>&,
            std::vector<i64>&, std::vector<i64>&, Ws, Ws, Ws) {
  nfixed = 0;
  nentered = 0;
}
void npgpid(i64& result, const double*, const double*, i64, double, double, double, double) {
  result = 0;
}
bool is_binsystem(Ws) { return false; }

}  // namespace vn
