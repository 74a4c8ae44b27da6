// Public declarations of stepping and mapping: the result store and its
// lines, the table writer, the axes, break conditions and phase-mark
// resets, composition-set checks, the stepping loop with its phase-set
// changes, the MAP set-up, and the measures of traced points.
#pragma once

#include "zuvo/stepmap/outside_services.hpp"

#include "zuvo/stepmap/amend_stored_equilibria.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/break_conditions.hpp"
#include "zuvo/stepmap/classic_step.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/liquid_reference.hpp"
#include "zuvo/stepmap/mixed_scheil_stepping.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_setup.hpp"
#include "zuvo/stepmap/mapping_start_points.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/mapping_tracers_pending.hpp"
#include "zuvo/stepmap/new_phase_on_line.hpp"
#include "zuvo/stepmap/node_exits.hpp"
#include "zuvo/stepmap/reentrant_stepping.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/separate_phase_stepping.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/start_constitution_repair.hpp"
#include "zuvo/stepmap/stepping_front.hpp"
#include "zuvo/stepmap/stepping_loop.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/stepping_phase_change.hpp"
#include "zuvo/stepmap/stepping_start_points.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/stepmap/table_writer.hpp"
#include "zuvo/stepmap/tp_derivatives.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"
#include "zuvo/stepmap/tzero_lines.hpp"
