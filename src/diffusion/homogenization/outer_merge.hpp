// Before a new phase enters at the cell's outer boundary: the outermost
// finite volume is merged with its inner neighbour when the flagged phases
// would be thin there, the two have the same composition and the merged
// content still holds a phase of the subregion, so that the new subregion
// is cut out of both.
#pragma once

#include "support/types.hpp"

namespace vn {

// work: what the merge and the coordinate update of the cell need. error:
// that of a failed equilibrium ("ERROR ENTERING INACTIVE PHASE"), or of
// the merge.
void mrxgridupdate_24(i64 root, i64 cell, Ws iw, Ws rova3, Ws rez, Ws scratch, double* work,
                      i64& error);

}  // namespace vn
