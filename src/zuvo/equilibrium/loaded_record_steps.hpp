// The constitution step and update when the caller knows what the
// iteration has already read: of one record, used by the one-record
// iteration, whose phase matrix loads the record's phase data just before
// the step, and whose update follows the step directly; of every record,
// used by the standard iteration between its step and its update.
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

// Open (one at a time) from a constitution step (qdycal, qdycal1) to the
// update that applies it (qnewva, qnewva1), with nothing between them that
// changes a constitution, a suspension or the entered species: the full
// structure of a record's set that the step read is then given again to
// the record's update instead of being read once more. An update forgets
// what it has applied.
class KeptFullStructures {
 public:
  KeptFullStructures();
  ~KeptFullStructures();
  KeptFullStructures(const KeptFullStructures&) = delete;
  KeptFullStructures& operator=(const KeptFullStructures&) = delete;
};

}  // namespace vn
