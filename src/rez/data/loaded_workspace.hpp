// Brings the engine in line after a REZ workspace was read from a save
// file.
#pragma once

#include "support/types.hpp"

namespace vn {

// Clears the caches that depend on the old system, frees the grid of the
// global minimisation, rebuilds the ghost-phase index and reads the Java
// side's state back from the same list of the file on the unit.
void rez_workspace_was_loaded(i64 unit, i64 list, Ws g);

}  // namespace vn
