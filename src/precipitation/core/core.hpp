// Public declarations of the precipitation model: its workspace and records, thermodynamics, nucleation, growth and time steps.
#pragma once

#include "precipitation/core/interfacial_energy.hpp"
