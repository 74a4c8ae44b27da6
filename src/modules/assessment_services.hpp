// What the equilibrium console's experiment modes use of the assessment
// module: the alternate-mode block, the exchange of values with the
// optimising variables, the alternate calculation and the evaluation of
// experiments. Least forms until the assessment module is built: they
// calculate nothing and leave the workspaces as they are. They are declared
// in zuvo/console/outside_services.hpp, since the console calls them.
#pragma once

#include "zuvo/console/outside_services.hpp"
