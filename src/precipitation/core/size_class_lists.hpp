// The size-class list of a class-state record: appending, moving and
// unlinking size-class records.
#pragma once

#include "support/types.hpp"

namespace vn {

// Appends a new size-class record to the list (error pending and nothing
// changed when the workspace has no room).
void addlpt(i64 root, i64 state, i64& added, Ws w);
// Moves size-class record x between `before` (0: to the head) and `after`
// (0: to the tail).
void inslpt(i64 state, i64 before, i64 after, i64 x, Ws w);
// Unlinks size-class record x, whose neighbours are `previous` and `next`
// in either order; released when the size-class mode is 1.
void dellpt(i64 state, i64 previous, i64 next, i64 x, Ws w);

}  // namespace vn
