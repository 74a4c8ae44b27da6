/*
 * Adds up radius times number over the size classes and takes the root of the scaled sum per
 * system volume. Bad volumes or numbers produce a message, not a pending error, and the loop still
 * runs to its end.
 */
#include "precipitation/core/screening_length.hpp"

#include <cmath>

#include "precipitation/core/mass_balance.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/run_services.hpp"

namespace vn {

namespace {
constexpr double kFourPi = 12.56636;
}  // namespace

double qscrinv(i64 first, i64 n, Ws w) {
  double volume = 0.0;
  double particles = 0.0;
  calvsys(w[kRootWord], first, volume, particles, w);
  if (volume <= 0.0) sdebugmes("ERROR IN QSCRINV: ZERO VSYS!");
  double sum = 0.0;
  i64 j = 0;
  for (const i64 state : chain<ClassState>(w, first)) {
    if (++j > n) break;
    for (const i64 sc : chain<SizeClass>(w, StateView(w, state)[pstate::kFirstSizeClass])) {
      const SizeClassView y(w, sc);
      const double r = y[psize::kRadius];
      // Skips the check for negative numbers as well.
      if (r <= 0.0) continue;
      const double number = y[psize::kParticles];
      sum += r * number;
      if (number < 0.0) sdebugmes("ERROR IN QSCRINV: NEGATIVE NUMBER!");
    }
  }
  // Without a system volume or with a negative sum there is no screening.
  if (volume <= 0.0) return 0.0;
  // A sum of 2 in volume 1 gives 25.13, so the result is about 5.01.
  const double kappa2 = kFourPi * sum / volume;
  if (kappa2 < 0.0) {
    sdebugmes("ERROR IN QSCRINV: NEGATIVE VALUE! = ");
    return 0.0;
  }
  return std::sqrt(kappa2);
}

}  // namespace vn
