// Element solubility of the run's phases and subregions. A pair's class of
// an element (phase record word 9): 0 soluble (its fraction differs between
// the phase's end members), 1 absent, 2 held at one fixed fraction. A
// subregion's class (word 19): 0 when a present pair has class 0 or two
// have class 2, 2 when exactly one present pair has class 2 (word 18 = 1
// then), 1 when none holds the element.
#pragma once

#include "support/types.hpp"

namespace vn {

// Classes every pair from its end members (and stores its number of
// sublattices in phase record word 10). The structure arrays are sized
// from the REZ workspace.
void mrxchph(i64 root, Ws iw, Ws rova3, Ws rez);
// Classes every subregion of every cell; a subregion that cannot hold an
// element writes the request to add the ghost phase and sets error to 1.
void mrxchphsubr(i64 root, Ws iw, i64& error);

}  // namespace vn
