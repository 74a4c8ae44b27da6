#include "support/support.hpp"

namespace vn {

// Replaced by the single-set iteration once it is merged.
[[gnu::weak]] void qthisss(i64, i64, i64&, i64&, i64& add, i64& remove, Ws, Ws) {
  add = 0;
  remove = 0;
  st2err(1611, "QEQUIL", "TOO MANY ITERATIONS");
}

}  // namespace vn
