// Public declarations of the equilibrium console (ROVA-3): the monitor and its
// entries, the command tables, the commands, listings and command writers.
#pragma once

#include "zuvo/console/outside_services.hpp"

#include "zuvo/console/command_writers.hpp"
#include "zuvo/console/phase_fraction_listing.hpp"
#include "zuvo/console/point_dump.hpp"
#include "zuvo/console/equilibrium_listing.hpp"
#include "zuvo/console/gibbs_energy_benchmarks.hpp"
#include "zuvo/console/initial_equilibrium_listing.hpp"
#include "zuvo/console/command_tables.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/database_command_lines.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/console/symbol_entry.hpp"
#include "zuvo/console/tabulate_command.hpp"
#include "zuvo/console/value_writers.hpp"
#include "zuvo/console/transition_search.hpp"
#include "zuvo/console/paraequilibrium_command.hpp"
#include "zuvo/console/tzero_temperature.hpp"
#include "zuvo/console/phase_status_lines.hpp"
