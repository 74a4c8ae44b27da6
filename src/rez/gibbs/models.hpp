// Public declarations of the Gibbs energy models that the phase engine calls
// for special phases: the ionic two-sublattice liquid, the central-atom model,
// the cluster variation method, short-range order, Legendre polynomials, the
// volume models with the quasi-harmonic equation of state, and the Einstein,
// two-state and ZrO2 additions, and aqueous phases with the HKF model.
#pragma once

#include "rez/data/packed_index.hpp"
#include "rez/gibbs/outside_services.hpp"

#include "rez/gibbs/aqueous_phase.hpp"
#include "rez/gibbs/central_atom_model.hpp"
#include "rez/gibbs/hkf_activity.hpp"
#include "rez/gibbs/hkf_standard_state.hpp"
#include "rez/gibbs/cluster_variation.hpp"
#include "rez/gibbs/ionic_liquid.hpp"
#include "rez/gibbs/legendre_polynomials.hpp"
#include "rez/gibbs/short_range_order.hpp"
#include "rez/gibbs/tetrahedron_correlation.hpp"
#include "rez/gibbs/einstein_glass_zro2.hpp"
#include "rez/gibbs/quasi_harmonic_eos.hpp"
#include "rez/gibbs/volume_models.hpp"
