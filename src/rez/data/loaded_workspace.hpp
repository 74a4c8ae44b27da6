// Brings the engine in line after a REZ workspace was read from a save
// file.
#pragma once

#include "support/types.hpp"

namespace vn {

// Makes the workspace's database the current one for the Java side, clears
// the caches that depend on the old system, frees the grid of the
// global minimisation, rebuilds the ghost-phase index and reads the Java
// side's state back from the same list of the file on the unit, then checks
// that both Gibbs energy systems hold the same elements, species and
// phases. Each step runs only while no error is pending.
void rez_workspace_was_loaded(i64 unit, i64 list, Ws g);

}  // namespace vn
