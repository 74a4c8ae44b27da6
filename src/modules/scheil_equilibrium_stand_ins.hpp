// Least forms of the Scheil module's phase-set services that the
// equilibrium console's transition search calls: the count and sorted list
// of the phase records, the fixed phases' record for the reordering, and
// the calculation with recovery and global test. They are declared in
// zuvo/console/outside_services.hpp, since the console calls them.
#pragma once

#include "zuvo/console/outside_services.hpp"
