// The post-processor's console entry. Least form until the post-processor
// is built: it runs no commands and returns at once, as after BACK.
#pragma once

#include "support/types.hpp"

namespace vn {

// Module number (0 on return: BACK; -1 would be EXIT); the post-processor
// workspace and a further argument that it does not read; the ROVA-3,
// result-store and REZ workspaces; the marker word handed over by the
// equilibrium console; the stored-results flag (read only).
void lpostp(i64& module, Ws post, Ws further, Ws rova3, Ws store, Ws rez, i64& cp3pin,
            i64 stored_results);

}  // namespace vn
