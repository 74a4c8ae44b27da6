// Status commands of the REZ console: suspending and restoring elements,
// phases and species.
#pragma once

#include "support/types.hpp"

namespace vn {

// Toggles the suspended status of one element (kind 1), species (2) or
// phase (3) by its index, writes a line per change on `unit` when it is
// positive, tells the Java side and lets an element's or species' suspension
// spread to what depends on it. Restoring a species whose elements are
// suspended: 1214 "SPECIE CONTAINS SUSPENDED ELEMENTS". Other kinds change
// nothing.
void gsxsts(i64 index, i64 kind, i64 unit, Ws w);

}  // namespace vn
