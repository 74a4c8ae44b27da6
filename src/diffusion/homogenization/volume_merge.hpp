// Joining a finite volume of a homogenization cell to a neighbour: the
// neighbour whose joined width fits its target width best, or one the
// caller names. Interface volumes are never partners.
#pragma once

#include "support/types.hpp"

namespace vn {

// On return v names the partner (unchanged when nothing was merged).
// error 1, with nothing changed, when the partner's subregion is not in
// the cell, or v and the partner differ in subregion or branch.
void mrxgridupdate_mergelfi(i64 root, i64 cell, i64& v, Ws iw, double* work, i64& error);
// The same with the partner given; it must be v's previous or next volume
// (else error 1).
void mrxgridupdate_mergelfi2(i64 root, i64 cell, i64& v, i64 partner, Ws iw, double* work,
                             i64& error);

}  // namespace vn
