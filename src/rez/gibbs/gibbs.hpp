// Public declarations of the Gibbs energy engine: the phase calculation and its
// front, parameter summation, configurational entropy, interaction parameters,
// magnetic ordering and the other additions, end members and reference states,
// the property front-ends, the stability test and the fast one-phase path.
#pragma once

#include "rez/gibbs/aqueous_blocks.hpp"
#include "rez/gibbs/composition_set_comparison.hpp"
#include "rez/gibbs/configurational_entropy.hpp"
#include "rez/gibbs/end_member_evaluation.hpp"
#include "rez/gibbs/end_member_tables.hpp"
#include "rez/gibbs/fast_phase_path.hpp"
#include "rez/gibbs/first_derivative_evaluation.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "rez/gibbs/interaction_parameters.hpp"
#include "rez/gibbs/magnetic_ordering.hpp"
#include "rez/gibbs/other_additions.hpp"
#include "rez/gibbs/parameter_summation.hpp"
#include "rez/gibbs/phase_failures.hpp"
#include "rez/gibbs/phase_properties.hpp"
#include "rez/gibbs/partitioned_phases.hpp"
#include "rez/gibbs/reference_states.hpp"
#include "rez/gibbs/stability_test.hpp"
#include "rez/gibbs/disordered_part_sums.hpp"
#include "rez/gibbs/two_part_phases.hpp"
#include "rez/gibbs/getter_entries.hpp"
