// Target widths of a cell's finite volumes: small at the phase interfaces
// and at open outer ends, growing geometrically away from them up to a
// largest width; and the length of every subregion.
#pragma once

#include "support/types.hpp"

namespace vn {

// Writes word 24 of every volume and word 3 of every subregion of the
// cell. Nothing is changed when target widths are switched off (grid
// settings word 16 = 0) outside the composition-based mode, where every
// volume gets the cell length over the number of volumes.
void mrxgridupdate_optwid(i64 root, i64 cell, Ws iw, i64& error);

}  // namespace vn
