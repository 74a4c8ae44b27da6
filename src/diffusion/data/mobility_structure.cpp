/*
 * Takes the constitution of one phase from gsphs into buffers of fixed size and derives two more
 * arrays, the sublattice and the vacancy flag of every constituent. The lookups then scan the
 * constituents linearly and rely on these arrays, so a successful read must come first. A failed
 * read leaves nsl and nc at 0, and the lookups then find nothing.
 */
#include "diffusion/data/mobility_structure.hpp"

#include <algorithm>

#include "database/component_queries.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"

namespace vn {

MobilityStructure::MobilityStructure()
    : counts_(kMaxSublattices + 1, 0),
      species_(kMaxPhaseConstituents, 0),
      fractions_(kMaxPhaseConstituents, 0.0),
      sites_(kMaxSublattices + 1, 0.0),
      sublattice_(kMaxPhaseConstituents, 0),
      vacancy_(kMaxPhaseConstituents, 0) {}

bool MobilityStructure::read(i64 iph, i64 ics, Ws iw) {
  nsl = 0;
  nc = 0;
  set = ics < 1 ? 1 : ics;
  i64 n = 0;
  gsphs(iph, set, n, counts_.data(), species_.data(), fractions_.data(), sites_.data(), sums_, iw);
  if (error_pending()) return false;
  nsl = std::clamp<i64>(n, 0, kMaxSublattices);
  i64 c = 0;
  for (i64 s = 1; s <= nsl; ++s) {
    const i64 count = std::max<i64>(0, counts_[static_cast<std::size_t>(s - 1)]);
    // c runs on across the sublattices, so counts of 2 and 1 give sublattice_ 1, 1, 2; its bound
    // keeps the writes inside the buffers.
    for (i64 j = 0; j < count && c < kMaxPhaseConstituents; ++j, ++c) {
      sublattice_[static_cast<std::size_t>(c)] = s;
      vacancy_[static_cast<std::size_t>(c)] = dcisva(species_[static_cast<std::size_t>(c)], iw) ? 1 : 0;
    }
  }
  nc = c;
  return true;
}

bool MobilityStructure::fraction_on(i64 isp, i64 s, double& y) const {
  for (i64 c = 1; c <= nc; ++c) {
    if (sublattice(c) == s && species(c) == isp) {
      y = fraction(c);
      return true;
    }
  }
  return false;
}

bool MobilityStructure::vacancy_fraction(i64 s, double& yva) const {
  yva = 0.0;
  bool found = false;
  for (i64 c = 1; c <= nc; ++c) {
    if (sublattice(c) != s || !vacancy(c)) continue;
    yva += fraction(c);
    found = true;
  }
  return found;
}

}  // namespace vn
