// Public declarations of the REZ console: the REZ command lines that database
// type definitions may carry.
#pragma once

#include "rez/console/phase_additions.hpp"
#include "rez/console/rez_command_line.hpp"
