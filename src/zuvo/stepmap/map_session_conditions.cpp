/*
 * Copies chosen words of the workspace as pairs of index and contents, and later writes them back
 * to the same indices, so the records must not move in between. The lists of condition and phase
 * records serve to tell records made later from those that were there. Keeping starts from an
 * empty state and restoring empties it, so a second restore without a new keep changes nothing.
 */
#include "zuvo/stepmap/map_session_conditions.hpp"

#include <algorithm>

#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"

namespace vn {

namespace {

// Potential kinds of temperature and pressure, whose records follow their
// conditions.
constexpr i64 kTemperatureKind = 1;
constexpr i64 kPressureKind = 2;
// Phase status of a record held at zero amount along a line.
constexpr i64 kStatusHeldAtZero = 3;

// The index may itself be read from a record, as for the value word of a condition; zero or below
// means there is no word, and no pair is stored.
void keep_word(MapSessionConditions& kept, i64 index, Ws w) {
  if (index > 0) kept.words.emplace_back(index, w[index]);
}

bool contains(const std::vector<i64>& records, i64 r) {
  return std::find(records.begin(), records.end(), r) != records.end();
}

}  // namespace

void keep_map_session_conditions(MapSessionConditions& kept, Ws w) {
  kept = MapSessionConditions{};
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return;
  kept.equilibrium = eq;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    kept.conditions.push_back(c);
    keep_word(kept, c + cnw::kStatus, w);
    keep_word(kept, w[c + cnw::kValueWord], w);
  }
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    kept.phases.push_back(p);
    keep_word(kept, p + zpw::kStatus, w);
    keep_word(kept, p + zpw::kAmount, w);
  }
  for (const i64 p : chain(w, w[eq + eqw::kPotentials])) {
    const i64 kind = w[p + ptw::kKind];
    if (kind != kTemperatureKind && kind != kPressureKind) continue;
    keep_word(kept, p + ptw::kStatus, w);
    keep_word(kept, p + ptw::kValue, w);
  }
  for (i64 slot = 1; slot <= axl::kMaxAxes; ++slot) {
    const i64 la = axis_record(eq, slot, w);
    if (la <= 0) continue;
    keep_word(kept, la + axw::kDirection, w);
    keep_word(kept, la + axw::kValue, w);
  }
}

void restore_map_session_conditions(MapSessionConditions& kept, Ws w, Ws g) {
  const i64 eq = w[r3h::kCurrent];
  // The indices belong to the records of one equilibrium, so with another one current nothing is
  // written and the state is dropped.
  if (kept.equilibrium <= 0 || eq != kept.equilibrium) {
    kept = MapSessionConditions{};
    return;
  }
  for (const auto& [index, contents] : kept.words) w[index] = contents;
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (!contains(kept.conditions, c)) w[c + cnw::kStatus] = 0;
  }
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[p + zpw::kStatus];
    // A new record at status 3 goes to 0; one whose status is neither of these two keeps it.
    if (!contains(kept.phases, p) && (status == kStatusFixed || status == kStatusHeldAtZero)) w[p + zpw::kStatus] = 0;
  }
  // Emptied before the calls that can fail, so an error below leaves nothing behind to be restored
  // again.
  kept = MapSessionConditions{};
  qtpini(eq, w, g);
  if (!error_pending()) qcomix(w, g);
  if (!error_pending()) qiniid(w, g);
}

}  // namespace vn
