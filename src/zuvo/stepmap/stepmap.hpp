// Public declarations of stepping and mapping: the result store and its
// lines, the axes, break conditions and phase-mark resets, composition-set
// checks, the stepping loop with its phase-set changes, and the measures of
// traced points.
#pragma once

#include "zuvo/stepmap/outside_services.hpp"

#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/break_conditions.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/liquid_reference.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/mapping_step_helpers.hpp"
#include "zuvo/stepmap/reentrant_stepping.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"
#include "zuvo/stepmap/stepping_front.hpp"
#include "zuvo/stepmap/stepping_loop.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/stepping_phase_change.hpp"
#include "zuvo/stepmap/stepping_start_points.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/stepmap/tp_derivatives.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"
