#include "zuvo/equilibrium/potential_directions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/data/element_fractions.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Size, relative to a row's own, below which what is left of a row after
// removing the rows before it counts as zero; below which a charge counts
// as none.
constexpr double kRankTolerance = 1.0e-9;
constexpr double kNoCharge = 1.0e-9;
// Size below which a component's share of the free directions counts as
// none (the directions are of unit length).
constexpr double kNoShare = 1.0e-6;
// End members of one phase beyond which its compositions are not listed.
constexpr std::size_t kMostEndMembers = 20000;
// Codes of conditions on a potential: LNAC, AC, MU of a species relative
// to a phase (3 to 5) and of a component (7 to 9).
constexpr i64 kFirstSpeciesCode = 3;
constexpr i64 kLastSpeciesCode = 5;
constexpr i64 kFirstPotentialCode = 7;
constexpr i64 kLastPotentialCode = 9;
constexpr std::size_t kMostConstituents = 1000;
constexpr std::size_t kMostSublattices = 10;

using Row = std::vector<double>;

double dot(const Row& a, const Row& b) {
  double sum = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) sum += a[k] * b[k];
  return sum;
}

// Removes from r its parts along the orthonormal rows of basis (twice, so
// that what is left is orthogonal to them to rounding).
void remove_parts(const std::vector<Row>& basis, Row& r) {
  for (int pass = 0; pass < 2; ++pass) {
    for (const Row& b : basis) {
      const double c = dot(b, r);
      for (std::size_t k = 0; k < r.size(); ++k) r[k] -= c * b[k];
    }
  }
}

// An orthonormal basis of the space the rows span (n columns each).
std::vector<Row> row_space(const std::vector<Row>& rows) {
  std::vector<Row> basis;
  for (const Row& row : rows) {
    const double size = std::sqrt(dot(row, row));
    if (size == 0.0) continue;
    Row r = row;
    remove_parts(basis, r);
    const double left = std::sqrt(dot(r, r));
    if (left <= kRankTolerance * size) continue;
    for (double& v : r) v /= left;
    basis.push_back(std::move(r));
  }
  return basis;
}

// One phase's constituents: per sublattice its sites, and per constituent
// its amounts of the components (in the columns) and its charge.
struct Constituents {
  std::vector<double> sites;
  std::vector<std::vector<Row>> amounts;      // [sublattice][constituent]
  std::vector<std::vector<double>> charges;  // [sublattice][constituent]
};

bool read_constituents(i64 phase, i64 set, const std::vector<i64>& components, Constituents& out,
                       Ws g) {
  const std::size_t n = components.size();
  std::array<i64, kMostSublattices> counts{};
  std::vector<i64> species(kMostConstituents, 0);
  std::vector<double> fractions(kMostConstituents, 0.0);
  std::vector<double> charges(kMostConstituents, 0.0);
  std::array<double, kMostSublattices> sites{};
  std::array<double, 5> sums{};
  i64 nsub = 0;
  gsphq(phase, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(),
        charges.data(), sums.data(), g);
  if (error_pending()) return false;
  std::size_t place = 0;
  for (i64 s = 0; s < nsub; ++s) {
    out.sites.push_back(sites[static_cast<std::size_t>(s)]);
    out.amounts.emplace_back();
    out.charges.emplace_back();
    for (i64 k = 0; k < counts[static_cast<std::size_t>(s)]; ++k, ++place) {
      i64 entries = 0;
      std::array<i64, kMaxSpeciesEntries> numbers{};
      std::array<double, kMaxSpeciesEntries> factors{};
      double atoms = 0.0;
      double charge = 0.0;
      qgssps(species[place], entries, numbers.data(), factors.data(), atoms, charge);
      Row row(n, 0.0);
      for (i64 e = 0; e < entries; ++e) {
        const auto at = std::find(components.begin(), components.end(), numbers[static_cast<std::size_t>(e)]);
        if (at != components.end()) row[static_cast<std::size_t>(at - components.begin())] += factors[static_cast<std::size_t>(e)];
      }
      out.amounts.back().push_back(std::move(row));
      out.charges.back().push_back(charges[place]);
    }
  }
  return true;
}

void add_scaled(Row& to, const Row& from, double f) {
  for (std::size_t k = 0; k < to.size(); ++k) to[k] += f * from[k];
}

// The compositions of the ionic liquid's end members: a cation with an
// anion in the proportion of their charges, a cation alone (with a
// vacancy), a neutral species.
void ionic_liquid_rows(const Constituents& c, std::vector<Row>& rows) {
  if (c.amounts.size() != 2) return;
  const std::size_t n = c.amounts[0].empty() ? 0 : c.amounts[0][0].size();
  for (std::size_t i = 0; i < c.amounts[0].size(); ++i) {
    const double qi = c.charges[0][i];
    for (std::size_t j = 0; j < c.amounts[1].size(); ++j) {
      const double qj = c.charges[1][j];
      Row r(n, 0.0);
      const bool empty = std::all_of(c.amounts[1][j].begin(), c.amounts[1][j].end(),
                                     [](double v) { return v == 0.0; });
      if (qj < -kNoCharge) {
        add_scaled(r, c.amounts[0][i], -qj);
        add_scaled(r, c.amounts[1][j], qi);
      } else if (empty) {
        r = c.amounts[0][i];
      } else {
        r = c.amounts[1][j];
      }
      rows.push_back(std::move(r));
    }
  }
}

// The compositions that span those a phase of fixed sites can take: its
// neutral end members, and the neutral mixtures of two end members of
// opposite charge that differ on one sublattice. False when the end
// members are too many.
bool fixed_site_rows(const Constituents& c, std::vector<Row>& rows) {
  std::size_t members = 1;
  for (const auto& s : c.amounts) {
    members *= std::max<std::size_t>(s.size(), 1);
    if (members > kMostEndMembers) return false;
  }
  const std::size_t nsub = c.amounts.size();
  const std::size_t n = nsub > 0 && !c.amounts[0].empty() ? c.amounts[0][0].size() : 0;
  std::vector<std::size_t> pick(nsub, 0);
  const auto member = [&](const std::vector<std::size_t>& p, Row& r, double& q) {
    r.assign(n, 0.0);
    q = 0.0;
    for (std::size_t s = 0; s < nsub; ++s) {
      if (c.amounts[s].empty()) continue;
      add_scaled(r, c.amounts[s][p[s]], c.sites[s]);
      q += c.sites[s] * c.charges[s][p[s]];
    }
  };
  for (std::size_t m = 0; m < members; ++m) {
    Row r;
    double q = 0.0;
    member(pick, r, q);
    if (std::fabs(q) <= kNoCharge) {
      rows.push_back(r);
    } else if (q > 0.0) {
      for (std::size_t s = 0; s < nsub; ++s) {
        for (std::size_t k = 0; k < c.amounts[s].size(); ++k) {
          if (k == pick[s]) continue;
          std::vector<std::size_t> other = pick;
          other[s] = k;
          Row r2;
          double q2 = 0.0;
          member(other, r2, q2);
          if (q2 >= -kNoCharge) continue;
          Row mix(n, 0.0);
          add_scaled(mix, r, -q2);
          add_scaled(mix, r2, q);
          rows.push_back(std::move(mix));
        }
      }
    }
    for (std::size_t s = 0; s < nsub; ++s) {
      if (c.amounts[s].empty()) continue;
      if (++pick[s] < c.amounts[s].size()) break;
      pick[s] = 0;
    }
  }
  return true;
}

}  // namespace

std::vector<std::vector<double>> free_potential_directions(i64 eq, const std::vector<i64>& components,
                                                           const std::vector<i64>& phases, Ws w, Ws g) {
  const std::size_t n = components.size();
  std::vector<Row> rows;
  for (const i64 r : phases) {
    const i64 phase = w[r + zpw::kPhase];
    Constituents c;
    if (!read_constituents(phase, w[r + zpw::kSet], components, c, g)) {
      reserr();
      return {};
    }
    const bool listed = gstsph(phase_bit::kIonicLiquid, phase, g) ? (ionic_liquid_rows(c, rows), true)
                                                                  : fixed_site_rows(c, rows);
    if (!listed) return {};
  }
  const auto column = [&](i64 number) -> std::size_t {
    return static_cast<std::size_t>(std::find(components.begin(), components.end(), number) - components.begin());
  };
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    const i64 code = std::abs(w[c + cnw::kCode]);
    const bool of_species = code >= kFirstSpeciesCode && code <= kLastSpeciesCode;
    const bool of_component = code >= kFirstPotentialCode && code <= kLastPotentialCode;
    if (w[c + cnw::kStatus] != 1 || (!of_species && !of_component)) continue;
    Row row(n, 0.0);
    for (const i64 t : chain(w, w[c + cnw::kTerms])) {
      const double factor = loadr(t + cnw::kTermFactor, w);
      const i64 index = w[t + cnw::kTermIndices];
      if (of_component) {
        if (column(index) < n) row[column(index)] += factor;
        continue;
      }
      i64 entries = 0;
      std::array<i64, kMaxSpeciesEntries> numbers{};
      std::array<double, kMaxSpeciesEntries> factors{};
      double atoms = 0.0;
      double charge = 0.0;
      qgssps(index, entries, numbers.data(), factors.data(), atoms, charge);
      for (i64 e = 0; e < entries; ++e) {
        const std::size_t k = column(numbers[static_cast<std::size_t>(e)]);
        if (k < n) row[k] += factor * factors[static_cast<std::size_t>(e)];
      }
    }
    rows.push_back(std::move(row));
  }
  const std::vector<Row> fixed = row_space(rows);
  std::vector<Row> free;
  if (fixed.size() >= n) return free;
  // What each unit direction keeps outside the fixed space, made
  // orthonormal, until the two spaces fill the whole.
  std::vector<Row> both = fixed;
  for (std::size_t k = 0; k < n && both.size() < n; ++k) {
    Row r(n, 0.0);
    r[k] = 1.0;
    remove_parts(both, r);
    const double left = std::sqrt(dot(r, r));
    if (left <= kNoShare) continue;
    for (double& v : r) v /= left;
    both.push_back(r);
    free.push_back(std::move(r));
  }
  // A direction along which a phase's present composition has a share is
  // one that the phase fixes (its compositions reach beyond those listed).
  std::array<double, kMaxElementIndex> x{};
  for (const i64 r : phases) {
    x.fill(0.0);
    gsgxf(w[r + zpw::kPhase], w[r + zpw::kSet], x.data(), g);
    if (error_pending()) {
      reserr();
      return {};
    }
    std::erase_if(free, [&](const Row& d) {
      double share = 0.0;
      for (std::size_t k = 0; k < n; ++k) {
        const i64 e = components[k];
        if (e >= 1 && e <= kMaxElementIndex) share += x[static_cast<std::size_t>(e - 1)] * d[k];
      }
      return std::fabs(share) > kNoShare;
    });
  }
  return free;
}

std::vector<bool> fixed_potentials(i64 eq, const std::vector<i64>& components,
                                   const std::vector<i64>& phases, Ws w, Ws g) {
  const std::vector<Row> free = free_potential_directions(eq, components, phases, w, g);
  std::vector<bool> fixed(components.size(), true);
  for (std::size_t k = 0; k < components.size(); ++k) {
    double share = 0.0;
    for (const Row& d : free) share += d[k] * d[k];
    fixed[k] = std::sqrt(share) <= kNoShare;
  }
  return fixed;
}

void pin_along(const std::vector<std::vector<double>>& directions, const std::vector<double>& from,
               std::vector<double>& mu) {
  for (const Row& d : directions) {
    double c = 0.0;
    for (std::size_t k = 0; k < mu.size(); ++k) c += d[k] * (mu[k] - (from.empty() ? 0.0 : from[k]));
    for (std::size_t k = 0; k < mu.size(); ++k) mu[k] -= c * d[k];
  }
}

}  // namespace vn
