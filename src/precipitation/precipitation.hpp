// Public declarations of the precipitation module: one header per
// subsystem folder.
#pragma once

#include "precipitation/core/core.hpp"
#include "precipitation/host/host.hpp"
#include "precipitation/results/results.hpp"
#include "precipitation/distributions/distributions.hpp"
#include "precipitation/shape/shape.hpp"
#include "precipitation/numerics/numerics.hpp"
