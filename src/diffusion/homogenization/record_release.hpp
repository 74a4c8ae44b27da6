// The release of everything a homogenization run built in the diffusion
// workspace, leaving the skeleton that `mrxini` makes (root, settings
// records, system record, cell-set record and the first cell's cell, cell
// geometry and cell grid records, emptied), and the settings the set-up
// turned into run-internal numbers given back in the console's form.
#pragma once

#include "support/types.hpp"

namespace vn {

// output 1 writes the "DEALLOCATING" banner and gives the prescribed matrix
// phase back as a REZ phase and composition set. The excluded phases are
// given back from the pair indices the set-up keeps behind the per-pair
// flags; the memory fraction is multiplied by the branch count the set-up
// recorded in the 2-word record (by the subregion branches found when
// none is recorded). Both settings records are left as they are when the
// workspace holds no run (no pair table in system word 13). rez and rova3
// go to the interpolation scheme's release; status is set when that fails
// ("ERROR RELEASING DATA STRUCTURE"), and nothing is released then.
void mrxrel_all(i64 output, i64 root, Ws iw, Ws rez, Ws rova3, i64& status);

}  // namespace vn
