/*
 * Defines the shared setting blocks and sets reference states in the component records of the
 * current equilibrium. qsetre walks the record chain; set_reference resolves each match to a
 * species and end member and stores them. Errors go through the pending error state, so a walk
 * that fails halfway keeps the records already changed.
 */
#include "zuvo/console_blocks.hpp"

#include "rez/reference_states.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium_records.hpp"
#include "zuvo/record_lists.hpp"
#include "zuvo/rova3_layout.hpp"

namespace vn {

QbppBlock qbpp;
IntstiBlock intsti;
QconiBlock qconi;
QconrBlock qconr;

void qwacnd(i64 /*unit*/, Ws /*w*/, Ws /*g*/) {}

namespace {

// The species of the component (its definition record), 0 when none.
i64 component_species(i64 element, Ws w) {
  i64 rec = r3h::kComponentDefinitions;
  qfirec(rec, cdw::kElement, element, w);
  return rec == 0 ? 0 : w[rec + cdw::kSpecies];
}

void set_reference(i64 rec, i64 phase, double t, double p, Ws w, Ws g) {
  const i64 species = component_species(w[rec + cmw::kElement], w);
  if (species <= 0) {
    st2err(1603, "QSETRE", "FATAL ERROR IN QSETRE, NO SUCH COMPONENT");
    return;
  }
  i64 end_member = 0;
  double ratio = 0.0;
  if (phase > 0) {
    gzfref(phase, species, end_member, ratio, true, false, false, g);
    if (error_pending()) return;
  }
  // Written only after the lookups succeed, so a failed one leaves this record's old reference
  // whole. Phase 0 stores end member 0 and ratio 0.
  w[rec + cmw::kReferencePhase] = phase;
  w[rec + cmw::kReferenceRecord] = end_member;
  storr(rec + cmw::kReferenceReal, w, ratio);
  storr(rec + cmw::kReferenceT, w, t);
  storr(rec + cmw::kReferenceP, w, p);
}

}  // namespace

void qsetre(i64 component, i64 phase, double t, double p, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  bool found = false;
  for (i64 rec = w[eq + eqw::kComponents]; rec > 0; rec = w[rec]) {
    // Records without a positive element are passed over even when component is 0, and do not
    // count as found.
    if (w[rec + cmw::kElement] <= 0) continue;
    if (component > 0 && w[rec + cmw::kElement] != component) continue;
    found = true;
    set_reference(rec, phase, t, p, w, g);
    if (error_pending()) return;
  }
  if (!found) st2err(1603, "QSETRE", "NO SUCH COMPONENT");
}

}  // namespace vn
