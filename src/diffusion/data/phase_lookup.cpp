/*
 * Forwards the phase look-up to the data model's ordered_phase_of, so the mapping rule is kept in
 * one place, not here.
 */
#include "diffusion/data/phase_lookup.hpp"

#include <algorithm>
#include <string>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"

namespace vn {

i64 equilibrium_phase(i64 phase, Ws rez) { return ordered_phase_of(phase, rez); }

}  // namespace vn
