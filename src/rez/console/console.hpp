// Public declarations of the REZ console: the command monitor and its
// one-line entries, the parameter command, the listers and the canonical
// order of constituent arrays, and the REZ command lines that database type
// definitions may carry.
#pragma once

#include "rez/console/canonical_order.hpp"
#include "rez/console/parameter_commands.hpp"
#include "rez/console/phase_additions.hpp"
#include "rez/console/rez_command_line.hpp"
#include "rez/console/rez_listers.hpp"
#include "rez/console/rez_monitor.hpp"
#include "rez/console/vez6_guard.hpp"
