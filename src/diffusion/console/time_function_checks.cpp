/*
 * Walks the ranges of the temperature function once, evaluating each at its limits and collecting
 * three flags, and reports only after the walk. One call can therefore report up to three
 * failures, each once, however many range limits break the same rule.
 */
#include "diffusion/console/time_function_checks.hpp"

#include <array>
#include <cmath>
#include <string>

#include "diffusion/data/data.hpp"
#include "support/host_messages.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Two values of the temperature closer than this are the same value.
constexpr double kContinuity = 0.1;
constexpr double kTiny = 1.0e-36;

// Returns 0 when no function has the name; the walk in dchktt is then empty, and only the check
// for infinite time fails.
i64 first_temperature_function(Ws iw) {
  for (const i64 f : chain<DiffusionRecord>(iw, iw[dws::kFunctions])) {
    std::string stored(1, ' ');
    loadc(1, iw.at(f + funcrec::kName), stored);
    if (stored == "T") return f;
  }
  return 0;
}

double value_at(i64 range, double time, Ws iw) {
  const std::array<double, 2> args = {time, 0.0};
  return evalf(iw[range + rangerec::kTree], args, iw);
}

// The host text is padded with blanks to 512 characters and closed by a zero byte, so the length
// passed is 513.
void report(const char* message) {
  st1err(1122, "DCHKTT", message);
  std::string text = std::string("Error 1122 in DCHKTT, ") + message;
  text.resize(512, ' ');
  text.push_back('\0');
  const std::int64_t code = 1001;
  cfpmsg(&code, text.c_str(), static_cast<std::int64_t>(text.size()));
}

}  // namespace

void dchktt(Ws iw) {
  bool continuous = true;
  bool starts_at_zero = true;
  bool ends_at_infinity = false;
  const i64 f = first_temperature_function(iw);
  double previous = 0.0;
  bool first = true;
  for (const i64 r : chain<DiffusionRecord>(iw, f > 0 ? iw[f + funcrec::kFirstRange] : 0)) {
    const double low = loadr(r + rangerec::kLow, iw);
    const double high = loadr(r + rangerec::kHigh, iw);
    const double at_low = value_at(r, low, iw);
    if (first) {
      // A range ending at 1000 followed by one starting at 1000.05 passes; a start at 1000.2 does
      // not.
      if (std::abs(low) > kTiny) starts_at_zero = false;
    } else if (std::abs(at_low - previous) > kContinuity) {
      continuous = false;
    }
    first = false;
    if (std::abs(high - rangerec::kNoLimit) <= kTiny) {
      // An open-ended range has no end value to evaluate. The infinite-time number stands in for
      // it, so a range that still follows is compared with that number.
      previous = rangerec::kNoLimit;
      if (iw[r + rangerec::kNext] == 0) ends_at_infinity = true;
    } else {
      previous = value_at(r, high, iw);
    }
  }
  if (!continuous) report("TIME / TEMPERATURE FUNCTIONS ARE DISCONTINOUS");
  if (!starts_at_zero) report("TEMPERATURE FUNCTION DOES NOT START AT ZERO TIME");
  if (!ends_at_infinity) report("TEMPERATURE FUNCTION DOES NOT END AT INFINITE TIME");
}

}  // namespace vn
