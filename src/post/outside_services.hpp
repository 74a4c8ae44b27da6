// Services of folders above the post-processor that it calls: the diffusion
// post-processor's curve collector (post/diffusion_outside_services.hpp).
// The diffusion data's stoichiometric-phase test, dcipis, is reached through
// diffusion_data_services (rez/data/outside_services.hpp).
#pragma once

#include "post/diffusion_outside_services.hpp"
