// Public declarations of the precipitation folder.
#pragma once

#include "precipitation/interfacial_energy.hpp"
