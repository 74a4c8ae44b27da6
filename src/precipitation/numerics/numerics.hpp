// Public declarations of the numerical routines of the precipitation model.
#pragma once

#include "precipitation/numerics/brent_methods.hpp"
#include "precipitation/numerics/numerics_errors.hpp"
#include "precipitation/numerics/real_function.hpp"
