// The diffusion post-processor's plot-data blocks and the scans over them
// (the no-value test, the data range, difference quotients and running
// integrals of the collected Y values, the plot-condition text), which live
// in post/ since the diagram export reads and calls them, and the curve
// collector, declared in post/diffusion_outside_services.hpp.
#pragma once

#include "post/diffusion_outside_services.hpp"
