/*
 * Holds the last list of phases and their composition sets as two parallel arrays, hands out
 * copies and moves the list to and from a workspace block. Callers and the block reader both store
 * through set_final_stable_phases, so the arrays, the count and the flag change together.
 */
#include "zuvo/stepmap/scheil_final_phases.hpp"

#include <algorithm>

#include "support/error_state.hpp"
#include "zuvo/stepmap/scheil_data_blocks.hpp"

namespace vn {

namespace scheil_final_phases {

namespace {
i64 n_phases = 0;
// Tells a stored list with no phases from no list at all.
bool phases_set = false;
std::vector<i64> final_stable_phases;
std::vector<i64> final_stable_cs;
}  // namespace

void set_final_stable_phases(i64 n, const i64* phases, const i64* sets) {
  // A negative n gives empty arrays, and the count getter reports it as 0.
  const std::size_t m = static_cast<std::size_t>(std::max<i64>(n, 0));
  final_stable_phases.assign(phases, phases + m);
  final_stable_cs.assign(sets, sets + m);
  n_phases = n;
  phases_set = true;
}

i64 get_number_of_final_phases() { return std::max<i64>(n_phases, 0); }

std::vector<i64> get_final_stable_phases() {
  if (!phases_set) {
    st1err(7897, "get_fi", "No data available");
    return std::vector<i64>(static_cast<std::size_t>(get_number_of_final_phases()), 0);
  }
  return final_stable_phases;
}

std::vector<i64> get_final_composition_sets() {
  if (!phases_set) {
    st1err(7898, "get_fi", "No data available");
    return std::vector<i64>(static_cast<std::size_t>(get_number_of_final_phases()), 0);
  }
  return final_stable_cs;
}

void write_final_phases_to_zuvo_workspace(Ws w) {
  // An empty list is not written either, and a block from an earlier write stays.
  if (n_phases <= 0 || !phases_set) {
    st2err(7897, "write_", "No phases saved");
    return;
  }
  // Phases 5 7 with sets 1 2 become 2 5 7 1 2, which is 2 * 2 + 1 words.
  std::vector<i64> body;
  body.reserve(static_cast<std::size_t>(2 * n_phases + 1));
  body.push_back(n_phases);
  body.insert(body.end(), final_stable_phases.begin(), final_stable_phases.end());
  body.insert(body.end(), final_stable_cs.begin(), final_stable_cs.end());
  replace_scheil_block(kScheilFinalPhasesBlock, body, w);
}

void read_final_phases_from_zuvo_workspace(Ws w) {
  const i64 loc = find_scheil_block(kScheilFinalPhasesBlock, 1, "read_f", w);
  if (loc == 0) return;
  const i64 n = w[loc + scheilw::kEntries];
  if (!scheil_block_counts_fit(kScheilFinalPhasesBlock, loc, w)) {
    st2err(7899, "read_f", "Damaged Scheil data block in the workspace");
    return;
  }
  // The count check above ensures that both runs of n words lie inside the block.
  set_final_stable_phases(n, &w[loc + scheilw::kFirstEntry], &w[loc + scheilw::kFirstEntry + n]);
}

}  // namespace scheil_final_phases

}  // namespace vn
