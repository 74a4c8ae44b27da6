// Services of the folders above the Scheil module that its phase-set and
// step routines call: the diffusion-none test of a phase (diffusion/) and
// the reference constitutions of the composition-set reordering (api/).
// Declared here with the owners' signatures, so that the module stays below
// those folders.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// True when the phase's diffusion data are of type NONE; a phase without a
// diffusion record leaves an error and gives false.
bool dcidn(i64 iph, Ws iw);
// Stores x (one value per component) as the reference constitution of the
// phase and set that name gives, in the reorder workspace ws.
void kzsetrx(std::string_view name, const double* x, Ws ws, Ws rez, Ws rova3);
// Renumbers the composition sets of the current equilibrium after the
// references in the reorder workspace ws.
void kzorder(Ws ws, Ws rez, Ws rova3);

}  // namespace vn
