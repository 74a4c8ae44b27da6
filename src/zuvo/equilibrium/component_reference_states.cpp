/*
 * Stores and lists reference states, which live in the component records of the current
 * equilibrium, while the species come from the definition records of the whole workspace. qsetre
 * finds the matching records and lets set_reference fill them one by one, stopping at the first
 * error. qgetcm reads the two lists in separate walks.
 */
#include "zuvo/equilibrium/component_reference_states.hpp"

#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/record_lists.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

namespace {

// The species of the component (its definition record), 0 when none.
i64 component_species(i64 component, Ws w) {
  i64 rec = r3h::kComponentDefinitions;
  qfirec(rec, cdw::kElement, component, w);
  return rec == 0 ? 0 : w[rec + cdw::kSpecies];
}

void set_reference(i64 rec, i64 phase, double t, double p, Ws w, Ws g) {
  const i64 species = component_species(w[rec + cmw::kElement], w);
  if (species <= 0) {
    st2err(1603, "QSETRE", "FATAL ERROR IN QSETRE, NO SUCH COMPONENT");
    return;
  }
  if (phase < 0) phase = 0;
  i64 end_member = 0;
  double ratio = 0.0;
  if (phase > 0) {
    gzfref(phase, species, end_member, ratio, true, false, false, g);
    if (error_pending()) return;
  }
  // Nothing is stored until the species and the end member have been found, so a component that
  // fails keeps its whole old state.
  w[rec + cmw::kReferencePhase] = phase;
  w[rec + cmw::kReferenceRecord] = end_member;
  storr(rec + cmw::kReferenceReal, w, ratio);
  storr(rec + cmw::kReferenceT, w, t);
  storr(rec + cmw::kReferenceP, w, p);
}

// Guards the walks over lists of a workspace that may come from a file.
constexpr i64 kMaxListSteps = 100'000;

}  // namespace

void qsetre(i64 component, i64 phase, double t, double p, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  bool found = false;
  for (const i64 rec : chain_at_most(w, w[eq + eqw::kComponents], kMaxListSteps)) {
    if (w[rec + cmw::kElement] <= 0) continue;
    if (component > 0 && w[rec + cmw::kElement] != component) continue;
    found = true;
    set_reference(rec, phase, t, p, w, g);
    if (error_pending()) return;
  }
  if (!found) st2err(1603, "QSETRE", "NO SUCH COMPONENT");
}

void qgetcm(i64& count, i64* species, i64* phases, double* temperatures, double* pressures,
            i64 capacity, Ws w, Ws /*g*/) {
  count = 0;
  for (const i64 rec : chain_at_most(w, w[r3h::kComponentDefinitions], kMaxListSteps)) {
    if (w[rec + cdw::kElement] <= 0) continue;
    // Tested before the store: with a capacity of 2 and three components, two species are written,
    // count stays 2 and the reference arrays are not touched.
    if (count >= capacity) {
      st2err(1604, "QGETCM", "TOO MANY COMPONENTS");
      return;
    }
    species[count++] = w[rec + cdw::kSpecies];
  }
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  // k counts afresh under the same element test as the first walk, so entry k of both walks is the
  // same component as long as the two lists have the same order.
  i64 k = 0;
  for (const i64 rec : chain_at_most(w, w[eq + eqw::kComponents], kMaxListSteps)) {
    if (w[rec + cmw::kElement] <= 0) continue;
    if (k >= capacity) {
      st2err(1604, "QGETCM", "TOO MANY COMPONENTS");
      return;
    }
    phases[k] = w[rec + cmw::kReferencePhase];
    temperatures[k] = loadr(rec + cmw::kReferenceT, w);
    pressures[k] = loadr(rec + cmw::kReferenceP, w);
    ++k;
  }
}

}  // namespace vn
