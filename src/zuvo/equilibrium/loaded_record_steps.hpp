// The constitution step and update of one record when the caller knows
// what the iteration has already read of it: used by the one-record
// iteration, whose phase matrix loads the record's phase data just before
// the step, and whose update follows the step directly.
#pragma once

#include "support/types.hpp"
#include "zuvo/equilibrium/newton_step.hpp"

namespace vn {

// record_constitution_change with the iteration's phase data, when they
// hold this record, used as they are: they were loaded for it since its
// constitution last changed. structure_kept: the last update was this
// record's, in the same run of the one-record iteration, and nothing since
// has changed which of its constituents count, so the full structure that
// update read (its fractions as the update left them) is used as it is.
void record_constitution_change_loaded(i64 loc, i64 mode, double& step, const Damping* how, Ws w,
                                       Ws g, bool structure_kept = false);

// record_constitution_update with the record's full structure as its
// constitution step read it, when that step came last for this record.
void record_constitution_update_loaded(i64 loc, i64& count, i64 apply, double step,
                                       bool step_control, const Damping& outside, Ws w, Ws g);

}  // namespace vn
