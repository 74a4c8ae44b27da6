// Public declarations of the precipitation module: one header per
// subsystem folder.
#pragma once

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/shape.hpp"
#include "precipitation/host/host.hpp"
#include "precipitation/numerics/numerics.hpp"
