// The global minimisation: meshes and grids of phase constitutions,
// composition sets by major constituents, the lowest-hyperplane search, its
// refinement, the minimiser's drivers and the global test of a result.
#pragma once

#include "zuvo/simplex_mesh.hpp"
#include "zuvo/phase_mesh.hpp"
#include "zuvo/grid_records.hpp"
#include "zuvo/grid_storage.hpp"
#include "zuvo/grid_points.hpp"
#include "zuvo/grid_properties.hpp"
#include "zuvo/grid_build.hpp"
#include "zuvo/charged_grid.hpp"
#include "zuvo/composition_set_order.hpp"
#include "zuvo/lowest_hyperplane.hpp"
#include "zuvo/refinement.hpp"
#include "zuvo/testing_dialogue.hpp"
#include "zuvo/global_minimiser.hpp"
#include "zuvo/global_test.hpp"
#include "zuvo/older_global_minimiser.hpp"
