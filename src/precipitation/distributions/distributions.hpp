// Public declarations of the size distributions of precipitates and grains.
#pragma once

#include "precipitation/core/outside_services.hpp"
