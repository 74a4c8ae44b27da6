/*
 * Gives the phases of the current equilibrium their work storage and takes it back: a matrix
 * record and a chain of vector records, both hung on the phase record. Creation runs qspini once,
 * then qytran on a phase before its dimension is tested. The entry points ending in 1 cover all
 * phases, qcwrec and qdwrek only those from kLowestWorkedStatus up. An error stops the walk and
 * stays pending.
 */
#include "zuvo/equilibrium/work_records.hpp"

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/phase_neutrality.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/species_table.hpp"

namespace vn {

namespace {

// Creates the matrix record and the vector chain of one phase record.
void create(i64 loc, Ws w, Ws g) {
  const i64 phase = w[loc + zpw::kPhase];
  i64 n = w[loc + zpw::kMatrixDimension];
  // The charge constraint takes one more place in the matrix and the vectors; the dimension in the
  // phase record is left as it is.
  if (phase_need_charge_constraint(loc, w, g)) ++n;
  if (error_pending()) return;
  const bool ideal = gstsph(phase_bit::kIdeal, phase, g);
  // One word holds the size itself. With n = 4 an ideal phase takes 5 words and another 4 + 10 + 1
  // = 15; an ionic liquid with 2 sublattices adds 8, giving 23.
  i64 size = ideal ? n + 1 : n + n * (n + 1) / 2 + 1;
  if (!ideal && gstsph(phase_bit::kIonicLiquid, phase, g)) size += n * w[loc + zpw::kSublattices];
  i64 matrix = 0;
  wtake(matrix, size, w);
  if (error_pending()) return;
  w[matrix] = size;
  w[loc + zpw::kMatrixRecord] = matrix;
  static constexpr i64 kKinds[] = {0, 3, 1, 2};
  static constexpr i64 kIdealKinds[] = {0, 3, -1, 1, -2, 2, -3};
  const i64* kinds = ideal ? kIdealKinds : kKinds;
  const int count = ideal ? 7 : 4;
  // link is the word that receives the next record: first the one in the phase record, then word 0
  // of the vector just made, so the chain keeps the order of kinds.
  i64 link = loc + zpw::kVectorRecords;
  for (int k = 0; k < count; ++k) {
    i64 v = 0;
    // Three words for link, size and kind precede the n values.
    wtake(v, n + 3, w);
    if (error_pending()) return;
    w[v + vrw::kSize] = n + 3;
    w[v + vrw::kKind] = kinds[k];
    w[link] = v;
    link = v;
  }
}

void create_all(bool every, Ws w, Ws g) {
  qspini(w, g);
  if (error_pending()) return;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (!every && w[r + zpw::kStatus] < kLowestWorkedStatus) continue;
    qytran(r, w, g);
    if (error_pending()) return;
    // A phase that still has its matrix keeps it, so repeated calls do not allocate twice.
    if (w[r + zpw::kMatrixRecord] <= 0 && w[r + zpw::kMatrixDimension] > 0) {
      create(r, w, g);
      if (error_pending()) return;
    }
  }
}

void release_all(bool every, Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (!every && w[r + zpw::kStatus] < kLowestWorkedStatus) continue;
    if (w[r + zpw::kMatrixDimension] <= 0 || w[r + zpw::kMatrixRecord] <= 0) continue;
    // The size comes from the record, not from the phase's dimension, which leaves out the charge
    // constraint.
    const i64 matrix = w[r + zpw::kMatrixRecord];
    wrels(matrix, w[matrix], w);
    if (error_pending()) return;
    for (i64 v = w[r + zpw::kVectorRecords]; v > 0;) {
      // The link is read before the record is released.
      const i64 next = w[v];
      wrels(v, w[v + vrw::kSize], w);
      if (error_pending()) return;
      v = next;
    }
    // Zeroing both words lets create_all build the records anew and makes a second release skip
    // this phase.
    w[r + zpw::kMatrixRecord] = 0;
    w[r + zpw::kVectorRecords] = 0;
  }
}

}  // namespace

void qcwrec(Ws w, Ws g) { create_all(false, w, g); }
void qcwrec1(Ws w, Ws g) { create_all(true, w, g); }
void qdwrek(Ws w) { release_all(false, w); }
void qdwrek1(Ws w) { release_all(true, w); }
// Releases nothing; the records stay until qdwrek or qdwrek1 is called.
void qdwrec(Ws /*w*/) {}

}  // namespace vn
