// The diffusion post-processor's plot-data blocks and the scans over them:
// the no-value test, the data range, difference quotients and running
// integrals of the collected Y values, the curve collector and the
// plot-condition text. Declared in post/diffusion_outside_services.hpp,
// since the diagram export reads and calls them.
#pragma once

#include "post/diffusion_outside_services.hpp"
