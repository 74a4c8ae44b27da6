/*
 * Defines the single program-wide instances of the two state blocks; both start at rest, with no
 * event iteration and no fresh copy.
 */
#include "diffusion/classic/classic_step_services.hpp"

#include <algorithm>

#include "database/database.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

VokitrBlock vokitr;
VokfstBlock vokfst;


}  // namespace vn
