// Public declarations of the homogenization solver, its grid, interfaces and set-up.
#pragma once

#include "diffusion/homogenization/settings_records.hpp"
