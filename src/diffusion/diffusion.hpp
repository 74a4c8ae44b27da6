// Public declarations of the diffusion module.
#pragma once

#include "numerics/outside_services.hpp"
#include "plot/outside_services.hpp"
#include "rez/data/outside_services.hpp"
#include "support/support.hpp"

#include "diffusion/component_queries.hpp"
#include "diffusion/constitution_cache.hpp"
#include "diffusion/conversion_cache.hpp"
#include "diffusion/diffusion_data_lookup.hpp"
#include "diffusion/diffusion_records.hpp"
#include "diffusion/diffusion_setup.hpp"
#include "diffusion/diffusion_workspace.hpp"
#include "diffusion/element_records.hpp"
#include "diffusion/external_variables.hpp"
#include "diffusion/fatal_stop.hpp"
#include "diffusion/grid_integrals.hpp"
#include "diffusion/listing_files.hpp"
#include "diffusion/phase_lookup.hpp"
#include "diffusion/time_functions.hpp"
#include "diffusion/u_fraction_services.hpp"
#include "diffusion/u_fraction_site_fractions.hpp"
