// Public declarations of the numerical routines of the precipitation model.
#pragma once

#include "precipitation/numerics/adaptive_quadrature.hpp"
#include "precipitation/numerics/algebraic_weight_quadrature.hpp"
#include "precipitation/numerics/brent_methods.hpp"
#include "precipitation/numerics/debug_channel.hpp"
#include "precipitation/numerics/error_record.hpp"
#include "precipitation/numerics/extrapolating_quadrature.hpp"
#include "precipitation/numerics/gauss_kronrod_kernels.hpp"
#include "precipitation/numerics/lebedev_rules.hpp"
#include "precipitation/numerics/oscillatory_quadrature.hpp"
#include "precipitation/numerics/numerics_errors.hpp"
#include "precipitation/numerics/real_function.hpp"
#include "precipitation/numerics/table_interpolation.hpp"
