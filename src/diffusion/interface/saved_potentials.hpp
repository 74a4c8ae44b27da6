// The interface unknowns of the sharp-interface model: per interface and
// component the previous and current potential (or activity, or its
// logarithm), and the switch of the fixed components to those whose
// potentials changed least.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Replaces the saved-potential records by fresh ones (values missing) for
// every boundary of every cell of the current time step and every
// diffusion component other than the excluded element.
void dspini(Ws iw, Ws rez);
// Stores the current value of every saved-potential record of `key` into
// its word `mode` (4 previous, 5 current); an error stops the walk.
void dspsav(std::string& line, i64 key, i64 mode, Ws iw, Ws p3, Ws rez);
// Ranks the components of every taking-part interface by the relative
// change of their potentials and rewrites its fixed-potential records with
// the best ones; mode 1 forces a change. The old conditions of a changed
// interface are removed from its equilibrium.
void dspswi(i64 mode, Ws iw, Ws rez, Ws p3, Ws ws2);

}  // namespace vn
