#include "zuvo/global/grid_point_counts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Most constituents a phase may have for the shared tick count.
constexpr i64 kCountedConstituents = 200;
// The shared tick count is not raised beyond the bound of the per-phase
// rule: without a phase of two or more end members the total never grows.
constexpr i64 kMostTicks = 128;
constexpr i64 kMostSublattices = 10;

}  // namespace

double factor(double x) {
  if (x >= 170.0) return 7.2574e306;
  const auto k = static_cast<i64>(x);
  double f = 1.0;
  for (i64 i = 2; i <= k; ++i) f *= static_cast<double>(i);
  return f;
}

double stirling(double x) { return (x + 0.5) * std::log(x) + 0.9189385332046722 - x; }

i64 gcount(i64 a_in, i64 b_in) {
  const auto a = static_cast<double>(a_in);
  const auto b = static_cast<double>(b_in);
  const double c = a - 2.0 + b;
  if (a < 1.0 || b < 1.0) return 0;
  double r = 0.0;
  if (c < 169.0) {
    // The quotient of factorials is a whole number that the divisions may
    // leave just below; truncating that would lose one.
    r = std::round(factor(c) / (factor(a - 1.0) * factor(b - 1.0)));
  } else {
    r = std::exp(stirling(c) - stirling(a - 1.0) - stirling(b - 1.0));
  }
  // Counts beyond the integer range do not occur in the callers, which stop
  // at their budget long before; they are held at the largest integer.
  if (!(r < 9.2e18)) return INT64_MAX;
  return static_cast<i64>(r);
}

void qmjbsv3(i64 mnrgpt, i64& ticks, i64& eq, double* scratch, Ws w, Ws g) {
  // "DETTA KAN OM" .. "JLIGEN SKRIVAS UT!" with its three raw bytes.
  static const std::string no_members = std::string("DETTA KAN OM") + static_cast<char>(129) +
                                        static_cast<char>(129) + static_cast<char>(214) +
                                        "JLIGEN SKRIVAS UT!";
  i64 n = 1;
  i64 total = 0;
  for (;; ++n) {
    ticks = n;
    eq = iqpreq(w);
    total = 0;
    i64 last_phase = 0;
    for (const i64 loc : chain(w, eq > 0 ? w[eq + eqw::kPhases] : 0)) {
      const i64 phase = w[loc + zpw::kPhase];
      const bool repeated = phase == last_phase;
      last_phase = phase;
      if (w[loc + zpw::kStatus] < 0 || repeated) continue;
      i64 members = -1;
      i64 ny = kCountedConstituents;
      gsmemy(phase, members, ny, scratch, g);
      if (error_pending()) {
        // The query refuses a phase beyond the scratch array's room.
        if (fel1.code == 1777) {
          reserr();
          st2err(2087, "QMJBSV3", "TOO MANY CONSTITUENTS");
        }
        return;
      }
      if (ny > kCountedConstituents) {
        st2err(2087, "QMJBSV3", "TOO MANY CONSTITUENTS");
        return;
      }
      if (members == 1 || n == 1) {
        total += members;
      } else if (members < 2) {
        write_list(output_unit(), {no_members, members});
      } else {
        total += gcount(n + 1, members);
      }
      if (members > 1) total += 8 * members * members;
    }
    if (total >= mnrgpt || n >= kMostTicks) break;
    write_list(output_unit(), {"nrgpt", total, "MNRGPT", mnrgpt, "ntic", n});
  }
  // The bound ends the search with its own count; a reached budget with
  // the count before it.
  if (total >= mnrgpt && n > 1) --n;
  ticks = n;
  write_list(output_unit(), {"nrgpt", total, "MNRGPT", mnrgpt, "ntic", n});
}

i64 nosimplexgridpoints(i64 n, i64 m) {
  if (n <= 0) return 1;
  i64 b = 1;
  i64 c = m;
  for (i64 i = 1; i <= n; ++i) {
    b = b * c / i;
    ++c;
  }
  return b;
}

i64 total_number_of_gridpoints(i64 n, i64 m) {
  i64 count = nosimplexgridpoints(n, m);
  if (n >= 3) count += 4 * m * (m - 1);
  return count;
}

void phasenumbergridpoints(i64& count, i64 phase, Ws g) {
  // Room for the sublattice data of the structure query, kept between calls.
  static std::array<i64, kMostSublattices> counts{};
  static std::array<double, kMostSublattices> sites{};
  static std::array<double, 5> sums{};
  i64 selected = 0;
  get_no_of_selected_constituents(phase, 1, selected, g);
  if (error_pending()) return;
  const auto size = static_cast<std::size_t>(std::max<i64>(selected, 1));
  std::vector<i64> species(size, 0);
  std::vector<double> fractions(size, 0.0);
  i64 set = 1;
  i64 nsub = 0;
  counts.fill(0);
  gsphs(phase, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(),
        sums.data(), g);
  if (error_pending()) return;
  i64 members = 1;
  for (i64 s = 0; s < std::min<i64>(nsub, kMostSublattices); ++s) {
    members *= counts[static_cast<std::size_t>(s)];
  }
  count = total_number_of_gridpoints(2, members);
}

void defaultnumbergridpoints(i64& count, Ws g) {
  count = 0;
  i64 phase = 0;
  ffph(phase, g);
  while (phase > 0 && phase != kMissingInt) {
    i64 c = 0;
    phasenumbergridpoints(c, phase, g);
    if (error_pending()) return;
    count = std::max(count, c);
    fnph(phase, g);
  }
}

}  // namespace vn
