/*
 * Scales a phase's site fractions sublattice by sublattice and sets them in the REZ. gsphs
 * supplies the structure, the loop fills the normalised buffer and gspyf takes it over. The
 * buffers are shared by all calls, so two must not overlap.
 */
#include "diffusion/system_enthalpy.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

// The structure buffers of gsphs, kept between calls: a phase may list up
// to kMaxPhaseConstituents constituents over kMaxSublattices sublattices.
struct PhaseStructure {
  std::array<i64, kMaxSublattices> counts{};
  std::array<double, kMaxSublattices> sites{};
  std::array<double, 3> sums{};
  std::vector<i64> species = std::vector<i64>(kMaxPhaseConstituents, 0);
  std::vector<double> fractions = std::vector<double>(kMaxPhaseConstituents, 0.0);
  std::vector<double> normalised = std::vector<double>(kMaxPhaseConstituents, 0.0);
};

PhaseStructure& structure() {
  static PhaseStructure s;
  return s;
}

}  // namespace

void dgspyf(i64 iph, i64 ics, const double* y, Ws rez) {
  PhaseStructure& s = structure();
  i64 set = ics;
  i64 nsub = 0;
  gsphs(iph, set, nsub, s.counts.data(), s.species.data(), s.fractions.data(), s.sites.data(),
        s.sums.data(), rez);
  if (error_pending()) return;
  std::size_t first = 0;
  for (i64 l = 0; l < std::min<i64>(nsub, kMaxSublattices); ++l) {
    const auto count = static_cast<std::size_t>(std::max<i64>(s.counts[static_cast<std::size_t>(l)], 0));
    // Stops before a sublattice that would run past the end of the buffer.
    if (first + count > s.normalised.size()) break;
    double total = 0.0;
    for (std::size_t j = first; j < first + count; ++j) total += std::max(0.0, y[j]);
    for (std::size_t j = first; j < first + count; ++j) {
      // Fractions 0.6, -0.1 and 0.2 have the total 0.8 and become 0.75, 0 and 0.25. The division
      // happens only for a positive fraction, so the total cannot be zero there.
      s.normalised[j] = y[j] > 0.0 ? y[j] / total : 0.0;
    }
    first += count;
  }
  gspyf(iph, set, static_cast<const double*>(s.normalised.data()), rez);
}

}  // namespace vn
