// The temperatures of the rows of a TAB table.
#include <algorithm>
#include <cmath>

#include "modules/tab/tab.hpp"

namespace vn {

TemperatureSequence::TemperatureSequence(double low, double high, double step)
    : low_(low), high_(high), step_(step), next_step_(step) {
  // The second row falls on a multiple of the step, unless that multiple
  // lies less than 1 K above the first row.
  const double k = std::floor((low - 1.0 + step) / step);
  const double first_step = k * step - low;
  if (first_step >= 1.0) next_step_ = first_step;
}

bool TemperatureSequence::step_fits(double low, double high, double step) {
  if (!(step > 0.0)) return false;
  // A high limit at or below the low one makes the single row at the low.
  if (!(high > low)) return true;
  const double largest = std::max(std::fabs(low), std::fabs(high));
  return largest + step > largest && (high - low) / step <= kMaxRows;
}

bool TemperatureSequence::next(double& t) {
  const double candidate = t + next_step_;
  next_step_ = step_;
  if (candidate < high_) {
    t = candidate;
    return true;
  }
  if (candidate < high_ - 1.0 + step_ && t < high_) {
    t = high_;
    return true;
  }
  return false;
}

}  // namespace vn
