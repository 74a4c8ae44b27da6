#include "support/random_and_timing.hpp"

#include <chrono>
#include <cstdint>
#include <random>

#include "support/console_units.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// The restart value of the generator.
constexpr std::uint32_t kRestartSeed = 1;

std::mt19937& generator() {
  static std::mt19937 gen(kRestartSeed);
  return gen;
}

// The clock count of the previous vntiming call; 0 before the first one.
std::int64_t previous_count = 0;

}  // namespace

double vn_get_random() {
  // 24 random bits give a single-precision value in [0, 1) exactly.
  const float r = static_cast<float>(generator()() >> 8) * 0x1.0p-24F;
  const double value = r;
  if (value < 0.0 || value > 1.0) write_list(kStdoutUnit, {"ERRORNOUS result from RAND", value});
  return value;
}

void vn_init_random() {
  generator().seed(kRestartSeed);
  // The restart draws one value, which is not used.
  (void)vn_get_random();
}

void vntiming(i64 unit) {
  using Clock = std::chrono::steady_clock;
  const std::int64_t count = Clock::now().time_since_epoch().count();
  const std::int64_t rate = static_cast<std::int64_t>(Clock::period::den / Clock::period::num);
  if (rate > 0) {
    const i64 out = unit == 0 ? allbl2.default_output : unit;
    if (previous_count == 0) {
      unit_write_line(out, "==== REPORT_DELTA_TIME: Timer initialized ====");
    } else {
      const double seconds =
          static_cast<double>(count - previous_count) / static_cast<double>(rate);
      write_formatted(out, "(A,F9.1,A)",
                      {"==== REPORT_DELTA_TIME: Time elapsed since the previous call: ", seconds,
                       " sec ===="});
    }
  }
  previous_count = count;
}

namespace detail {
void reset_vntiming() { previous_count = 0; }
}  // namespace detail

}  // namespace vn
