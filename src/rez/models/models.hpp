// Public declarations of the Gibbs energy models that the phase engine calls
// for special phases: the ionic two-sublattice liquid, the central-atom model,
// the cluster variation method, short-range order, Legendre polynomials, the
// volume models with the quasi-harmonic equation of state, and the Einstein,
// two-state and ZrO2 additions, and aqueous phases with the HKF model.
#pragma once

#include "rez/data/packed_index.hpp"

#include "rez/models/aqueous_phase.hpp"
#include "rez/models/central_atom_model.hpp"
#include "rez/models/hkf_activity.hpp"
#include "rez/models/hkf_standard_state.hpp"
#include "rez/models/cluster_variation.hpp"
#include "rez/models/ionic_liquid.hpp"
#include "rez/models/legendre_polynomials.hpp"
#include "rez/models/short_range_order.hpp"
#include "rez/models/tetrahedron_correlation.hpp"
#include "rez/models/einstein_glass_zro2.hpp"
#include "rez/models/quasi_harmonic_eos.hpp"
#include "rez/models/volume_models.hpp"
