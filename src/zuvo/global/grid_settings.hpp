// Settings of the global minimisation's grid of phase constitutions: the
// blocks `roptim1` (rez/data/rez_workspace.hpp; the data model counts the
// changes of the system in it) and `roptim2` (support/user_settings.hpp;
// the user settings file writes its mode), each defined with its lowest
// reader.
#pragma once

#include "rez/data/rez_workspace.hpp"
#include "support/user_settings.hpp"
