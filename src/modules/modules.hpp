// Public declarations of the application modules (Scheil, TAB, ZUR,
// REACTOR, RURIDE).
#pragma once

#include "numerics/least_squares.hpp"

#include "support/support.hpp"

namespace vn {

}  // namespace vn
#include "modules/ruride/ruride.hpp"
#include "modules/ruride/experiment_tables.hpp"
#include "modules/scheil_vocabulary.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "post/outside_services.hpp"
