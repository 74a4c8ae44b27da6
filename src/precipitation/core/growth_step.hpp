// The growth rates of a class's size classes, and the removal of
// degenerate size classes from every class.
#pragma once

#include "support/types.hpp"

namespace vn {

// The growth rates of all size classes of one class, with the inverse
// screening length qinv; an error is left pending.
void growrate(i64 root, i64 state, double qinv, Ws rova3, Ws rez, Ws w, Ws scratch);
// The degenerate size classes of every class of the state removed (flag
// 1 before a step's growth, 0 after it).
void disbin(i64 flag, i64 root, i64 state, Ws w);

}  // namespace vn
