// The calculation information of a diagram: the components, the axis
// conditions, the active conditions with their values and the fixed phases
// of the current equilibrium, rewritten at every point the builder reads.
#include <algorithm>

#include "post/diagram_export.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

using namespace rova3_post_t;

namespace {

// A bound on the walks of the condition and phase lists, against a
// damaged workspace.
constexpr i64 kMostListEntries = 100000;

condition_entry* entry_of(i64 condition, Ws rova3, bool with_value) {
  auto* e = new condition_entry{};
  e->state_code = rova3[condition + cnw::kCode];
  const i64 term = rova3[condition + cnw::kTerms];
  if (term > 0) {
    for (int j = 0; j < 4; ++j) e->state_index[j] = rova3[term + 1 + j];
    // A plain number: the value word points at the condition's own value.
    if (with_value && rova3[condition + cnw::kValueWord] == condition + cnw::kValue)
      e->value = loadr(condition + cnw::kValue, rova3);
  }
  return e;
}

}  // namespace

void create_calc_info_structure(Ws rova3, Ws /*rez*/, Ws /*scratch*/) {
  if (pcalcinfo == nullptr) pcalcinfo = new calc_info{};
  calc_info* ci = pcalcinfo;
  ci->ncomponents = rova3[r3h::kComponentCount];
  const i64 eq = iqpreq(rova3);
  if (error_pending()) return;
  deallocate_condition_list(ci->axis_conditions);
  ci->naxis_conditions = 0;
  const i64 axes = rova3[eq + eqw::kAxes];
  if (axes > 0) {
    const i64 table = rova3[axes + axl::kTable];
    const i64 slots = rova3[axes + axl::kSlots];
    condition_entry* tail = nullptr;
    for (i64 s = 1; table > 0 && s <= std::min<i64>(slots, axl::kMaxAxes); ++s) {
      const i64 a = rova3[table + s];
      const i64 condition = a > 0 ? rova3[a + axw::kCondition] : 0;
      if (condition <= 0) continue;
      condition_entry* e = entry_of(condition, rova3, false);
      (tail == nullptr ? ci->axis_conditions : tail->next) = e;
      tail = e;
      ++ci->naxis_conditions;
    }
  }
  deallocate_condition_list(ci->conditions);
  ci->nconditions = 0;
  condition_entry* tail = nullptr;
  for (const i64 c : chain_at_most(rova3, rova3[eq + eqw::kConditions], kMostListEntries)) {
    if (rova3[c + cnw::kStatus] == 0) continue;
    condition_entry* e = entry_of(c, rova3, true);
    (tail == nullptr ? ci->conditions : tail->next) = e;
    tail = e;
    ++ci->nconditions;
  }
  std::vector<i64> numbers, sets;
  for (const i64 r : chain_at_most(rova3, rova3[eq + eqw::kPhases], kMostListEntries)) {
    if (rova3[r + zpw::kStatus] != kStatusFixed) continue;
    numbers.push_back(rova3[r + zpw::kPhase]);
    sets.push_back(rova3[r + zpw::kSet]);
  }
  ci->nfixed_phases = static_cast<i64>(numbers.size());
  if (numbers.empty()) return;
  reallocate_iarray(ci->fixed_phase_numbers, ci->nfixed_phases);
  reallocate_iarray(ci->fixed_phase_sets, ci->nfixed_phases);
  std::copy(numbers.begin(), numbers.end(), elements<i64>(ci->fixed_phase_numbers));
  std::copy(sets.begin(), sets.end(), elements<i64>(ci->fixed_phase_sets));
}

}  // namespace vn
