// Public declarations of the numerical solvers. This header gathers the
// concern headers of the folder; other folders include only this one.
#pragma once

#include "support/support.hpp"
#include "numerics/machine_constants.hpp"
#include "numerics/solver_status.hpp"
#include "numerics/error_messages.hpp"
#include "numerics/minpack_building_blocks.hpp"
#include "numerics/nonlinear_equation_driver.hpp"
#include "numerics/matrix_inverse.hpp"
#include "numerics/solver_cancellation.hpp"
#include "numerics/powell_hybrid.hpp"
#include "numerics/generalised_inverse.hpp"
#include "numerics/least_squares.hpp"
#include "numerics/symmetric_eigen.hpp"
#include "numerics/general_eigen.hpp"
#include "numerics/pseudo_inverse.hpp"
#include "numerics/adaptive_least_squares.hpp"
#include "numerics/square_system_wrapper.hpp"
#include "numerics/expert_linear_solve.hpp"
