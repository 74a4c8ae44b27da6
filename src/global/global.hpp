// Public declarations of the global minimisation: meshes of site-fraction
// points and the grids of phase constitutions.
#pragma once

#include "global/simplex_mesh.hpp"
#include "global/phase_mesh.hpp"
#include "global/grid_records.hpp"
#include "global/grid_storage.hpp"
#include "global/grid_points.hpp"
#include "global/grid_properties.hpp"
#include "global/grid_build.hpp"
#include "global/charged_grid.hpp"
#include "global/composition_set_order.hpp"
#include "global/lowest_hyperplane.hpp"
#include "global/refinement.hpp"
#include "global/testing_dialogue.hpp"
#include "global/global_minimiser.hpp"
#include "global/global_test.hpp"
#include "global/older_global_minimiser.hpp"
