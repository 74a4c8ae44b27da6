// Public declarations of the precipitation module's host interface: settings, runs and messages.
#pragma once

#include "precipitation/core/outside_services.hpp"
