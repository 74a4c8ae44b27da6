// Ideal phase fractions of an interface finite volume.
#include "diffusion/homogenization/ideal_phase_fractions.hpp"

#include "diffusion/homogenization/run_messages.hpp"

namespace vn {

namespace {

// The first phase with the given flags in the two sets, or -1.
i64 first_with(i64 n, const i64* set1, const i64* set2, i64 in1, i64 in2) {
  for (i64 j = 0; j < n; ++j)
    if ((set1[j] == 1 ? 1 : 0) == in1 && (set2[j] == 1 ? 1 : 0) == in2) return j;
  return -1;
}

}  // namespace

void mrxgridupdate_setidphfr(i64 n, double* fractions, const i64* set1, const i64* set2,
                             i64& error) {
  for (i64 j = 0; j < n; ++j) fractions[j] = 0.0;
  const i64 lower = first_with(n, set1, set2, 1, 0);
  if (lower < 0) {
    error = 1;
    hom_say("ERROR. PHASE SET MISMATCH.");
    return;
  }
  fractions[lower] = 0.5;
  const i64 upper = first_with(n, set1, set2, 0, 1);
  if (upper < 0) {
    error = 1;
    hom_say("ERROR. PHASE SET MISMATCH.");
    return;
  }
  fractions[upper] = 0.5;
}

}  // namespace vn
