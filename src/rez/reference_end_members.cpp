#include "rez/reference_end_members.hpp"

#include <cmath>
#include <vector>

#include "rez/index_tables.hpp"
#include "rez/phases.hpp"
#include "rez/rez_internal.hpp"
#include "rez/rez_workspace.hpp"
#include "rez/species.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

using rez_detail::bit;

constexpr double kTiny = 1.0e-30;
constexpr i64 kPartitionedBit = 23;
constexpr i64 kVacancyBit = 8;

// Element amounts and charge of one end member; false when it is not a
// candidate for the species.
bool end_member_amounts(i64 em, i64 sub, i64 n, i64 target, bool only, const i64* elements,
                        i64 count, std::vector<double>& amounts, double& charge, bool& stop,
                        Ws w) {
  amounts.assign(static_cast<std::size_t>(count), 0.0);
  charge = 0.0;
  for (i64 s = 1; s <= n; ++s) {
    const double sites = loadr(sub + 3 * n + 1 + s, w);
    if (sites < kTiny) continue;
    const i64 con = w[em + 2 + s];
    const i64 sp = con > 0 ? w[con + 1] : 0;
    if (sp <= 0) {
      stop = true;
      return false;
    }
    if (bit(w, sp + 6, kVacancyBit)) continue;
    if (only && w[sp + 3] != target) return false;
    const i64 m = w[sp + 7];
    if (m > count) return false;
    for (i64 k = 0; k < m; ++k) {
      const i64 element = w[w[sp + 10 + k] + 1];
      const double factor = loadr(sp + 10 + m + k, w);
      if (element == 0) continue;
      i64 j = 0;
      while (j < count && elements[j] != element) ++j;
      if (j == count) return false;
      amounts[static_cast<std::size_t>(j)] += sites * factor;
    }
    charge += sites * loadr(sp + 9, w);
  }
  return true;
}

}  // namespace

void gzfref(i64 phase, i64 species, i64& end_member, double& ratio, bool best, bool charged,
            bool only, Ws w) {
  i64 elements[kMaxSpeciesElements] = {};
  double factors[kMaxSpeciesElements] = {};
  i64 count = 0;
  double atoms = 0.0;
  double species_charge = 0.0;
  gssps(species, count, elements, factors, atoms, species_charge, w);
  if (error_pending()) return;
  if (!charged && species_charge != 0.0) {
    st2err(1279, "GZFREF", "NO SUCH REFERENCE STATE");
    return;
  }
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, w);
  if (error_pending()) return;
  if (bit(w, rec + phw::kBits, kPartitionedBit) && w[rec + phw::kDisorderLink] > 0) {
    const i64 disordered = w[w[rec + phw::kDisorderLink] + 5];
    if (disordered > 0) rec = disordered;
  }
  const i64 sub = w[rec + phw::kSublattices];
  const i64 n = sub > 0 ? w[sub] : 0;
  i64 chosen = 0;
  double chosen_ratio = 0.0;
  std::vector<double> amounts;
  for (i64 em = w[rec + phw::kEndMembers]; em > 0; em = w[em]) {
    double charge = 0.0;
    bool stop = false;
    const bool candidate = end_member_amounts(em, sub, n, species, only, elements, count,
                                              amounts, charge, stop, w);
    if (stop) break;
    if (!candidate || std::fabs(charge) > kTiny || count == 0) continue;
    const double first = amounts[0] / factors[0];
    bool proportional = first > 0.0;
    for (i64 j = 1; j < count && proportional; ++j) {
      proportional = std::fabs(amounts[static_cast<std::size_t>(j)] / factors[j] - first) <= kTiny;
    }
    if (!proportional) continue;
    chosen = em;
    chosen_ratio = first;
    if (best) break;
  }
  if (chosen == 0) {
    st2err(1278, "GZFREF", "NO SUCH COMPONENT");
    return;
  }
  end_member = chosen;
  ratio = chosen_ratio;
}

}  // namespace vn
