/*
 * Builds addition records and links them into a phase's chain, where each type is kept once. The
 * two option routines make a record, stop if that fails, and pass it to the common linking step.
 */
#include "rez/console/phase_additions.hpp"

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/console_units.hpp"
#include "support/units.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kMaxAdditions = 1000;

}  // namespace

void add_to_phase(i64 rec, i64 iph, i64 lad, Ws w) {
  const i64 type = w[lad + addw::kType];
  i64 at = rec + phw::kAdditions;
  // at is the word that holds the link, in the phase record or in an addition, so unlinking is the
  // same at the head and further on. The step limit ends the walk even if the chain runs in a
  // circle.
  for (i64 steps = 0; w[at] > 0 && steps < kMaxAdditions; ++steps) {
    const i64 add = w[at];
    if (w[add + addw::kType] == type) {
      output_line(" *** WARNING ***");
      output_line(" REPLACING PREVIOUS ADDITION");
      w[at] = w[add];
      break;
    }
    at = add;
  }
  // The new record must take over the old head before the head is overwritten, or the rest of the
  // chain would be lost.
  w[lad] = w[rec + phw::kAdditions];
  w[rec + phw::kAdditions] = lad;
  i64 n = 0;
  i64 elements[kMaxFractionLimitElements] = {};
  double lower[kMaxFractionLimitElements] = {};
  double upper[kMaxFractionLimitElements] = {};
  gsecl(iph, n, elements, lower, upper, w);
}

void amend_glass_transition(i64 rec, i64 iph, Ws w) {
  i64 lad = 0;
  gscgls(lad, w);
  if (error_pending() || lad <= 0) return;
  add_to_phase(rec, iph, lad, w);
}

void amend_zro2_transition(i64 rec, i64 iph, Ws w) {
  i64 lad = 0;
  wtake(lad, 2, w);
  if (error_pending() || lad <= 0) return;
  w[lad] = 0;
  w[lad + addw::kType] = kZrO2Addition;
  add_to_phase(rec, iph, lad, w);
}

}  // namespace vn
