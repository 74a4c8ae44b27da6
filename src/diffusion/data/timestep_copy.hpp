// The deep copy of a time step into a new one linked behind it, the copy
// of a region's pearlite records, and the list of region names.
#pragma once

#include "support/types.hpp"

namespace vn {

// Copies time step lts, with every record, array, chain and function of
// it, into a new time-step record stored in word 1 of lts; releasing
// either step afterwards leaves the other intact. lts is otherwise not
// changed; the caller makes the copy current.
void dtcopy(i64 lts, Ws iw, Ws rez);

// Gives the region-definition record new_region a copy of the pearlite
// record of old_region (with its element-model chain and its two
// start-value records; the function anchors stay shared). Errors 100
// (routine "PEACOP", silent): "ILLEGAL LRG RECORD POINTER",
// "ILLEGAL NRG RECORD POINTER", "ILLEGAL LPE RECORD POINTER".
void peacop(i64 old_region, i64 new_region, Ws iw);

// Appends the region of region link lr of cell `cell` to the list of
// region names (header word 23); nothing for lr 0 or a link without a
// region.
void dalorn(i64 cell, i64 lr, Ws iw);

}  // namespace vn
