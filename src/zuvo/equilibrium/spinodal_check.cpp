/*
 * Looks for phases of the current equilibrium whose stored stability value is negative, and
 * reports them by how they take part. The first stable one ends the check with an error and its
 * record address in iout. Unstable ones give a single error or a warning each, depending on mode.
 * Nothing is done unless the stability option is set.
 */
#include "zuvo/equilibrium/spinodal_check.hpp"

#include <string>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/degrees_of_freedom.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "rez/data/phase_set_names.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"

namespace vn {

namespace {

// REZ phase bit: the phase is never split by the check.
constexpr i64 kNoSplitBit = 9;

void warn_unstable(std::string_view name) {
  const i64 out = output_unit();
  logtofileandfirelogevent(
      out, concat({" *** WARNING: The unstable phase ", name, " is inside a miscibility gap"}));
  logtofileandfirelogevent(out, std::string(" maybe you should use S-A-S F, create more composition sets,"));
  logtofileandfirelogevent(out, std::string(" set major constituents or suspend it."));
}

}  // namespace

void qbstbw(i64 mode, i64& iout, Ws w, Ws g) {
  if (!testb(rova3_option::kStabilityCheck, w.at(r3h::kOptions))) return;
  if (iqfri(w) != 0) {
    // An error already pending is kept rather than replaced by this one.
    if (!error_pending()) st2err(1692, "QBSTBW", "No equilibrium calculated");
    return;
  }
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  // Cleared only here: the returns above leave the caller's value in iout.
  iout = 0;
  bool unstable_inside = false;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[p + zpw::kStatus];
    const i64 phase = w[p + zpw::kPhase];
    // Records with negative status or without a matrix are passed over, as are phases marked never
    // to be split.
    if (status < 0 || w[p + zpw::kMatrixDimension] == 0 || gstsph(kNoSplitBit, phase, g)) continue;
    if (loadr(p + zpw::kStability, w) >= 0.0) continue;
    std::string name(26, ' ');
    qbphn1(phase, w[p + zpw::kSet], name, g);
    if (status > 0) {
      st2err(1366, "QBSTBW", concat({trim_blanks(name), ", STABLE PHASE INSIDE SPINODAL"}));
      iout = p;
      return;
    }
    if (mode == 0) {
      // Only noted here, since a stable phase later in the list must still be found and its error
      // 1366 takes precedence. Three such unstable phases give one error 1367 after the walk.
      unstable_inside = true;
    } else if (mode == 1 && testb(rova3_option::kCheckUnstable, w.at(r3h::kOptions))) {
      warn_unstable(trim_blanks(name));
    }
  }
  if (unstable_inside) st2err(1367, "QBSTBW", "UNSTABLE PHASE INSIDE SPINODAL");
}

}  // namespace vn
