// The comment buffer of the experiment compiler attached to an equilibrium:
// the text collected so far becomes a comment record of the current
// equilibrium (of the whole workspace while there is none) and the buffer
// is emptied. Private to the console's files.
#pragma once

#include "support/types.hpp"

namespace vn {

// Does nothing while the buffer is empty. A workspace without room for the
// record loses the text silently; the buffer is emptied in every case.
// Without a current equilibrium the text becomes the workspace comment
// when `workspace_fallback`, else it is dropped.
void attach_comment_buffer(Ws rova3, bool workspace_fallback = true);

}  // namespace vn
