/*
 * Copies the pending error's code and texts, with the phase's name, into one shared static record
 * that the next failure overwrites.
 */
#include "rez/gibbs/phase_failures.hpp"

#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

PhaseFailure& last_phase_failure() {
  static PhaseFailure failure;
  return failure;
}

void note_phase_failure(i64 lokph, Ws w) {
  i64 code = 0;
  // With no error pending the record keeps the earlier failure.
  if (!sg2err(code)) return;
  PhaseFailure& f = last_phase_failure();
  f.code = code;
  f.routine.assign(trim_blanks(fel2.name));
  f.message.assign(trim_blanks(fel2.message));
  f.phase.assign(trim_blanks(loadc(24, w.at(lokph))));
}

}  // namespace vn
