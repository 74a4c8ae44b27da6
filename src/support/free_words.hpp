// Clearing the free words of a workspace without reading the pages that
// were never written.
#pragma once

#include "support/types.hpp"

namespace vn {

// Sets words `from` to `to` of free space to 0 where they are not,
// reading only the pages that are in memory: a page of the engine's lazily
// committed workspaces that was never written reads 0, and reading it would
// only bring it into memory. A page that is out of memory (swapped out)
// keeps its words; they lie in free space, which is cleared when it is
// taken. Where the memory cannot be asked, every word is read.
void clear_free_words(Ws w, i64 from, i64 to);

}  // namespace vn
