// Public declarations of the diffusion module: one header per subsystem
// folder, from the lowest (the diffusion data) to the highest.
#pragma once

#include "numerics/solver_status.hpp"
#include "plot/diffusion_store_file.hpp"
#include "rez/data/outside_services.hpp"
#include "support/support.hpp"

#include "diffusion/data/data.hpp"
#include "diffusion/interface/interface.hpp"
#include "diffusion/pearlite/pearlite.hpp"
#include "diffusion/classic/classic.hpp"
#include "diffusion/console/console.hpp"
#include "diffusion/post/post.hpp"
