#include "post/post_monitor.hpp"

namespace vn {

void lpostp(i64& module, Ws, Ws, Ws, Ws, Ws, i64& /*cp3pin*/, i64 /*stored_results*/) {
  module = 0;
}

}  // namespace vn
