#include "rez/data/constituent_check.hpp"

#include <algorithm>
#include <vector>

#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/site_fractions.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

constexpr i64 kAnyConstituent = 9999;

// Constituent records in all lists of the phase (index); 0 when it has none
// or does not exist.
i64 listed_constituents(i64 phase, Ws w) {
  const i64 table = w[rezh::kPhaseTable];
  if (table <= 0) return 0;
  const i64 slot = phase + w[table + 1];
  if (slot < 2 || slot > w[table] + 1 || w[table + slot] <= 0) return 0;
  return constitution::constituent_count(w, w[table + slot]);
}

}  // namespace

bool gsslsp(i64 phase, i64 n, const i64* species, Ws w) {
  const std::size_t room = static_cast<std::size_t>(listed_constituents(phase, w) + 1);
  std::vector<i64> listed(room, 0);
  std::vector<double> fractions(room, 0.0);
  i64 set = 1;
  i64 nsub = 0;
  i64 counts[kMaxSublattices + 1] = {};
  double sites[kMaxSublattices] = {};
  double sums[3] = {};
  gsphs(phase, set, nsub, counts, listed.data(), fractions.data(), sites, sums, w);
  if (error_pending()) return false;
  // Places not filled by the query hold 0, which is no species index.
  for (i64 k = 0; k < n; ++k) {
    if (species[k] == kAnyConstituent) continue;
    if (species[k] < 1) return false;
    if (std::find(listed.begin(), listed.end(), species[k]) == listed.end()) return false;
  }
  return true;
}

}  // namespace vn
