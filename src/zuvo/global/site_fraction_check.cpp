#include "zuvo/global/site_fraction_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kSublattices = 10;
constexpr std::size_t kConstituents = 5000;
constexpr double kSumTolerance = 1e-11;
constexpr double kSmallestSum = 1e-12;

// The phase structure's tables, static like the rest of the minimiser's
// working storage.
struct Structure {
  std::array<i64, kSublattices> counts{};
  std::array<i64, kConstituents> species{};
  std::array<double, kConstituents> fractions{};
  std::array<double, kSublattices> sites{};
  std::array<double, 5> sums{};
};

Structure& structure() {
  static Structure s;
  return s;
}

}  // namespace

void checkyf(i64 phase, double* y, double ymin, Ws g) {
  Structure& s = structure();
  i64 set = 1;
  i64 nsub = 0;
  gsphs(phase, set, nsub, s.counts.data(), s.species.data(), s.fractions.data(), s.sites.data(),
        s.sums.data(), g);
  if (error_pending()) return;
  i64 first = 0;
  for (i64 l = 0; l < nsub; ++l) {
    const i64 n = s.counts[static_cast<std::size_t>(l)];
    double* part = y + first;
    first += n;
    if (n == 1) {
      part[0] = 1.0;
      continue;
    }
    double sum = 0.0;
    for (i64 k = 0; k < n; ++k) {
      part[k] = std::max(part[k], ymin);
      sum += part[k];
    }
    if (std::abs(sum - 1.0) <= kSumTolerance) continue;
    const double scale = 1.0 / std::max(sum, kSmallestSum);
    for (i64 k = 0; k < n; ++k) part[k] *= scale;
  }
}

}  // namespace vn
