/*
 * Filters the constituent lists of a phase against the species marks; the phase test runs the same
 * filter in its shortest mode on one sublattice after another and fails at the first one left
 * without a constituent.
 */
#include "database/sublattice_constituents.hpp"

#include <cstdlib>

#include "database/database_tables.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {
constexpr i64 kMaxSublatticeSpecies = 1000;
}  // namespace

bool tdbsbf(i64 list, const i64* species_marks, i64& count, i64* out, i64 mode, Ws w) {
  if (list == 0) return false;
  const i64 n = w[list];
  for (i64 k = 1; k <= n; ++k) {
    i64 entry = w[list + k];
    if (entry <= 0) continue;
    const i64 whole = entry;
    const i64 species = kspabs(entry);
    if (species < 1 || species > kTdbMaxSpecies || species_marks[species - 1] <= 0) continue;
    if (mode == 1) return true;
    if (mode != 2 && mode != 3) continue;
    // The caller's count is not reset here, so new entries go behind those already in `out`, which
    // needs room for 1000.
    if (count >= kMaxSublatticeSpecies) {
      st2err(1000, "TDBSBF", "TOO MANY SPECIES IN SUBLATTICE");
      count = kMaxSublatticeSpecies;
      return true;
    }
    out[count] = mode == 2 ? species : whole;
    count += 1;
  }
  return false;
}

bool tdbphf(i64 phase_record, const i64* species_marks, Ws w) {
  const i64 sublattices = w[phase_record + tdbphase::kSublattices];
  for (i64 s = 1; s <= sublattices; ++s) {
    i64 count = 0;
    // Mode 1 does not touch `out`, hence the null pointer.
    if (!tdbsbf(std::abs(w[phase_record + tdbphase::list_word(s)]), species_marks, count, nullptr, 1, w)) {
      return false;
    }
  }
  return true;
}

}  // namespace vn
