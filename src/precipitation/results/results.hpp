// Public declarations of the precipitation results that hosts read: the
// message buffer and run control, and the result files.
#pragma once

#include "precipitation/core/outside_services.hpp"
