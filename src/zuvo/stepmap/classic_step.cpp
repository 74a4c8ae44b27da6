#include "zuvo/stepmap/classic_step.hpp"

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"

namespace vn {

namespace {

// The record of equilibrium leq that duplicates lph: a positive status,
// the phase of lph and another set with the same constitution; 0 when none.
i64 duplicate_of(i64 leq, i64 lph, Ws w, Ws g) {
  const i64 phase = w[lph + zpw::kPhase];
  for (i64 r = w[leq + eqw::kPhases]; r > 0; r = w[r]) {
    if (w[r + zpw::kStatus] <= 0 || w[r + zpw::kPhase] != phase ||
        w[r + zpw::kSet] == w[lph + zpw::kSet]) {
      continue;
    }
    i64 s = w[lph + zpw::kSet];
    i64 t = w[r + zpw::kSet];
    i64 result = 0;
    gsscsx(phase, s, t, result, g);
    if (error_pending()) return 0;
    if (result == 2) return r;
  }
  return 0;
}

}  // namespace

void qbbpcc(i64 lph, i64 lcond, double& val, Ws w, Ws g) {
  val = 0.0;
  const i64 code = w[lcond + cnw::kCode];
  if (code <= 10) {
    qcncal(val, lcond, w, g);
    return;
  }
  const i64 family = code / 10;
  const i64 kind = code % 10;
  const bool per_phase = ((family >= 1 && family <= 6) || family == 10 || family == 11) &&
                         kind >= 2 && kind <= 4;
  if (!per_phase) {
    st2err(1645, "QBBPCC", "ILLEGAL CONDITION FOR PHASE DIAGRAM");
    return;
  }
  double sum = 0.0;
  for (i64 t = w[lcond + cnw::kTerms]; t > 0; t = w[t]) {
    const i64 component = family >= 10 ? w[t + 1] : 0;
    const i64 indices[4] = {w[lph + zpw::kPhase], w[lph + zpw::kSet], component, 0};
    double value = 0.0;
    qvacal(0, code + 4, indices, value, w, g);
    if (error_pending()) return;
    sum += loadr(t + cnw::kTermFactor, w) * value;
  }
  val = sum;
}

bool qbspm(i64 lph, Ws w, Ws g) {
  if (duplicate_of(w[r3h::kCurrent], lph, w, g) == 0) return false;
  w[lph + zpw::kStatus] = kStatusPutAside;
  return true;
}

void qbsusx(i64 leq, i64& lph, Ws w, Ws g) {
  if (duplicate_of(leq, lph, w, g) == 0) return;
  w[lph + zpw::kStatus] = kStatusPutAside;
  lph = 0;
}

void qbsfs(i64& n, i64* list, Ws w) {
  i64 kept = 0;
  for (i64 k = 0; k < n; ++k) {
    if (list[k] > 0 && w[list[k] + zpw::kStatus] == kStatusPutAside) list[kept++] = list[k];
  }
  for (i64 k = kept; k < n; ++k) list[k] = 0;
  n = kept;
}

void qbmopd(Ws w, Ws g) {
  const i64 eq = w[r3h::kCurrent];
  for (i64 r = w[eq + eqw::kPhases]; r > 0; r = w[r]) {
    if (w[r + zpw::kStatus] != 0 || !gsphdd(w[r + zpw::kPhase], w[r + zpw::kSet], g)) continue;
    qgdyf(r, w, g);
    if (error_pending()) return;
  }
}

}  // namespace vn
