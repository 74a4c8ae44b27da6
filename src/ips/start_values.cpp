/*
 * Saves the phases and potentials of ROVA-3's current equilibrium in a record of flat arrays,
 * writes such a record back, and enlarges a branch's table of records. Saving and restoring walk
 * the same two chains, phases first and potentials second, and pass over phase records not above
 * suspended, so the arrays are read in the order in which they were filled. A record counts only
 * once saving has marked it valid.
 */
#include "ips/start_values.hpp"

#include <cstddef>
#include <vector>

#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

using ips::StartValueRecord;

namespace {

// Each stored phase takes four integers, namely this count, its number of reals, the phase and the
// set, and as reals three leading words followed by its fractions.
constexpr i64 kPhaseInts = 4;
constexpr i64 kPhaseLeadingReals = 3;
// Phase record words kept as reals, in their stored order.
constexpr i64 kPhaseRealWords[kPhaseLeadingReals] = {zpw::kDrivingForce, zpw::kStability,
                                                     zpw::kAmount};
// Each potential takes five integers, the two counts and words 1 to 3 of its record, and as reals
// words 4 to 6.
constexpr i64 kPotentialInts = 5;
constexpr i64 kPotentialReals = 3;

bool stored_status(i64 loc, Ws w) { return w[loc + zpw::kStatus] > kStatusSuspended; }

// The first phase record from `loc` on (loc itself included) that is kept.
i64 next_stored(i64 loc, Ws w) {
  return find_in_chain(w, loc, [&](i64 p) { return stored_status(p, w); });
}

void no_entered_phases(i64& err) {
  ips::ips_message("error. no entered phases in branch");
  err = 1;
}

}  // namespace

void get_start_values_from_zuvo(StartValueRecord& record, Ws, Ws rova3, i64& err) {
  err = 0;
  const Ws w = rova3;
  const i64 eq = iqpreq(w);
  if (eq <= 0) {
    no_entered_phases(err);
    return;
  }
  const i64 first = next_stored(w[eq + eqw::kPhases], w);
  if (first <= 0) {
    no_entered_phases(err);
    return;
  }
  // Starts at 1 to leave room for the closing zero. Two phases with 2 and 3 fractions need 1 + 4 +
  // 4 = 9 integers and 5 + 6 = 11 reals.
  i64 ints = 1;
  i64 reals = 0;
  // Only the stored records: next_stored() passes over the others.
  for (i64 loc = first; loc > 0; loc = next_stored(w[loc], w)) {
    ints += kPhaseInts;
    reals += kPhaseLeadingReals + w[loc + zpw::kFractions];
  }
  i64 potentials = 0;
  potentials += chain(w, w[eq + eqw::kPotentials]).count();

  if (!record.valid || static_cast<i64>(record.component_ints.size()) !=
                           kPotentialInts * potentials) {
    record.component_ints.assign(static_cast<std::size_t>(kPotentialInts * potentials), 0);
    record.component_reals.assign(static_cast<std::size_t>(kPotentialReals * potentials), 0.0);
  }
  // The phase arrays only grow, so repeated saves of the same equilibrium reuse their memory.
  if (record.phase_int_capacity < ints || record.phase_real_capacity < reals) {
    record.phase_ints.assign(static_cast<std::size_t>(ints), 0);
    record.phase_reals.assign(static_cast<std::size_t>(reals), 0.0);
    record.phase_int_capacity = ints;
    record.phase_real_capacity = reals;
  }

  std::size_t pi = 0;
  std::size_t pr = 0;
  // The stored records again, as above.
  for (i64 loc = first; loc > 0; loc = next_stored(w[loc], w)) {
    const i64 m = w[loc + zpw::kFractions];
    record.phase_ints[pi++] = kPhaseInts;
    record.phase_ints[pi++] = kPhaseLeadingReals + m;
    record.phase_ints[pi++] = w[loc + zpw::kPhase];
    record.phase_ints[pi++] = w[loc + zpw::kSet];
    for (const i64 word : kPhaseRealWords) record.phase_reals[pr++] = loadr(loc + word, w);
    for (i64 k = 0; k < m; ++k) record.phase_reals[pr++] = loadr(loc + zpw::kFirstFraction + k, w);
  }
  // The zero stands where the next phase's count would be and ends the data; a reused array can be
  // longer and still hold older phases behind it.
  record.phase_ints[pi] = 0;

  std::size_t ci = 0;
  std::size_t cr = 0;
  for (const i64 loc : chain(w, w[eq + eqw::kPotentials])) {
    record.component_ints[ci++] = kPotentialInts;
    record.component_ints[ci++] = kPotentialReals;
    for (i64 k = 1; k <= 3; ++k) record.component_ints[ci++] = w[loc + k];
    // Copied bit for bit: a word that holds an integer comes back unchanged.
    for (i64 k = 4; k <= 6; ++k) record.component_reals[cr++] = loadr(loc + k, w);
  }
  record.valid = true;
}

void set_start_values_in_zuvo(const StartValueRecord& record, Ws rez, Ws rova3, i64& err_silent,
                              i64& err) {
  err_silent = 0;
  err = 0;
  // A point without a stored state is no error: both flags stay 0 and ROVA-3 keeps its own values.
  if (!record.valid) return;
  const Ws w = rova3;
  const i64 eq = iqpreq(w);
  i64 loc = eq > 0 ? next_stored(w[eq + eqw::kPhases], w) : 0;
  if (loc <= 0) {
    no_entered_phases(err);
    err_silent = 1;
    return;
  }
  const std::vector<i64>& ints = record.phase_ints;
  // Entries 2 and 3 are the phase and set of the first stored phase. The test comes before any
  // write and gives no message.
  if (w[loc + zpw::kPhase] != ints[2] || w[loc + zpw::kSet] != ints[3]) {
    err_silent = 1;
    return;
  }
  auto mismatch = [&] {
    ips::ips_message("error. mismatch in phase records.");
    err_silent = 1;
    err = 1;
  };
  std::size_t pi = 0;
  std::size_t pr = 0;
  while (true) {
    // Takes the fraction count back out of the number of reals: 5 stored reals mean 2 fractions.
    const i64 m = ints[pi + 1] - kPhaseLeadingReals;
    // A record of another size would take fractions past its end.
    if (w[loc + zpw::kFractions] != m) {
      mismatch();
      return;
    }
    for (const i64 word : kPhaseRealWords) storr(loc + word, w, record.phase_reals[pr++]);
    // The fractions go into the record as it counts them, and from there
    // to the Gibbs energy system.
    for (i64 k = 0; k < m; ++k) storr(loc + zpw::kFirstFraction + k, w, record.phase_reals[pr++]);
    qytran(loc, w, rez);
    pi += kPhaseInts;
    if (ints[pi] == 0) break;
    // The next record: past suspended ones and, within the same phase,
    // past composition sets that were not stored.
    const i64 phase = w[loc + zpw::kPhase];
    loc = next_stored(w[loc], w);
    while (loc > 0 && w[loc + zpw::kPhase] == phase && w[loc + zpw::kSet] != ints[pi + 3]) {
      loc = next_stored(w[loc], w);
    }
    if (loc <= 0) {
      mismatch();
      return;
    }
  }

  std::size_t ci = 0;
  std::size_t cr = 0;
  for (const i64 p : chain(w, w[eq + eqw::kPotentials])) {
    // Potentials beyond those in the record keep their present values.
    if (ci >= record.component_ints.size()) break;
    ci += 2;
    for (i64 k = 1; k <= 3; ++k) w[p + k] = record.component_ints[ci++];
    for (i64 k = 4; k <= 6; ++k) storr(p + k, w, record.component_reals[cr++]);
  }
}

void check_start_value_table(ips::Branch& branch, i64 point, i64& err) {
  const i64 n = branch.nr_of_start_values;
  if (point < 1) {
    ips::ips_message("grid point number must be > 0");
    err = 1;
    return;
  }
  // With a table of 100, points 1 to 100 pass, 101 to 200 double it, and 201 is refused.
  if (point > 2 * n) {
    ips::ips_message("Error. Too large grid point number");
    err = 1;
    return;
  }
  if (point <= n) return;
  // The old states are dropped before the larger table is made, so nothing is copied over and both
  // tables need not be held at once. The resolution follows the table size.
  branch.start_values.clear();
  branch.start_values.shrink_to_fit();
  branch.start_values.resize(static_cast<std::size_t>(2 * n));
  branch.resolution = 2 * n;
  branch.nr_of_start_values = 2 * n;
}

}  // namespace vn
