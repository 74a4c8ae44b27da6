/*
 * Compares the engine's own chemical system with the Java side's through rez_consistency. Elements
 * and species are only looked up by index and again by name, and errors from those passes are
 * cleared. The phase pass alone has a lasting outcome: it logs differing names, lowers the shared
 * compatibility state and leaves an error pending.
 */
#include "bridge/consistency_checks.hpp"

#include <string>

#include "bridge/java_side.hpp"
#include "bridge/run_modes.hpp"
#include "bridge/outside_services.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

void log_mismatch(i64 phase, std::string_view own, std::string_view tail) {
  logtofileandfirelogevent(output_unit(), concat({"Phase mismatch: ", fmt_i(phase, 4), " ",
                                              trim_blanks(own), tail}));
}

}  // namespace

void rez_consistency(Ws w) {
  if (get_run_mode() == kRouteOwn) return;
  element_consistency(w);
  species_consistency(w);
  // Has to follow the element and species checks: both end with reserr, which would wipe out the
  // error 8936 raised here.
  phases_consistency(w);
  phase_data_consistency(w);
}

void element_consistency(Ws w) {
  std::string name(2, ' ');
  i64 el = 0;
  for (ffel(el, w); el != kMissingInt; fnel(el, w)) {
    i64 again = 0;
    gselb(name, el, w);
    gsela(name, again, w);
    wela(el, w);
    reserr();
  }
  reserr();
}

void species_consistency(Ws w) {
  std::string name(24, ' ');
  i64 n = 0;
  i64 elements[kMaxSpeciesElements] = {};
  double factors[kMaxSpeciesElements] = {};
  double atoms = 0.0;
  double charge = 0.0;
  i64 sp = 0;
  for (ffsp(sp, w); sp != kMissingInt; fnsp(sp, w)) {
    i64 again = 0;
    gsspb(name, sp, w);
    gsspa(name, again, w);
    gssps(sp, n, elements, factors, atoms, charge, w);
    reserr();
  }
  reserr();
}

void phases_consistency(Ws w) {
  i64 mismatches = 0;
  i64 phase = 0;
  for (ffph(phase, w); phase != kMissingInt; fnph(phase, w)) {
    if (is_ghost_phase_index(phase)) {
      reserr();
      continue;
    }
    std::string own(24, ' ');
    gsphb(own, phase, w);
    // Cleared before the Java call, so that an error pending after it can only come from the Java
    // side.
    reserr();
    std::string java(24, ' ');
    api_java_gsphb(phase, java);
    if (error_pending()) {
      log_mismatch(phase, own, " Not in VEZ6");
      reserr();
      ++mismatches;
    }
    capson(own);
    capson(java);
    // Only the length of the own name counts: own "LIQUID" (6 characters) matches a Java name
    // "LIQUID" or "LIQUID_1", but not "LIQ".
    const std::size_t length = static_cast<std::size_t>(lens(own));
    if (own.compare(0, length, java, 0, length) != 0) {
      log_mismatch(phase, own, concat({" ", trim_blanks(java)}));
      ++mismatches;
    }
    reserr();
  }
  // Raised after the loop because each pass ends with reserr, which would clear an error set
  // inside it.
  if (mismatches >= 1) {
    set_vez6_compatibility_state(kFalse);
    st2err(8936, "CONSIS", "NOT POSSIBLE TO RUN THIS IN REZ 6");
  }
}

void phase_data_consistency(Ws /*w*/) {}

}  // namespace vn
