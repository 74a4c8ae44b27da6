// Public declarations of global minimisation: meshes and grids of phase
// constitutions, composition sets by major constituents, the lowest-hyperplane
// search, its refinement, the minimiser's drivers and the global test of a
// result.
#pragma once

#include "zuvo/global/outside_services.hpp"

#include "zuvo/global/simplex_mesh.hpp"
#include "zuvo/global/phase_mesh.hpp"
#include "zuvo/global/grid_records.hpp"
#include "zuvo/global/grid_storage.hpp"
#include "zuvo/global/grid_points.hpp"
#include "zuvo/global/grid_properties.hpp"
#include "zuvo/global/grid_build.hpp"
#include "zuvo/global/charged_grid.hpp"
#include "zuvo/global/composition_set_order.hpp"
#include "zuvo/global/lowest_hyperplane.hpp"
#include "zuvo/global/refinement.hpp"
#include "zuvo/global/testing_dialogue.hpp"
#include "zuvo/global/global_minimiser.hpp"
#include "zuvo/global/global_test.hpp"
#include "zuvo/global/older_global_minimiser.hpp"
#include "zuvo/global/grid_settings.hpp"
#include "zuvo/global/major_constituents.hpp"
#include "zuvo/global/global_minimiser_glue.hpp"
#include "zuvo/global/new_phase_list.hpp"
#include "zuvo/global/grid_point_counts.hpp"
#include "zuvo/global/older_grid.hpp"
#include "zuvo/global/older_lowest_hyperplane.hpp"
#include "zuvo/global/older_result_test.hpp"
#include "zuvo/global/composition_completion.hpp"
#include "zuvo/global/composition_from_conditions.hpp"
#include "zuvo/global/component_element_fractions.hpp"
#include "zuvo/global/minimiser_hand_back.hpp"
#include "zuvo/global/composition_set_swaps.hpp"
#include "zuvo/global/site_fraction_check.hpp"
