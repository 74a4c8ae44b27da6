#include "diffusion/data/fatal_stop.hpp"

#include <cmath>
#include <string>

#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {
constexpr std::size_t kLineLength = 100;
constexpr i64 kErrorUnitWord = 3;
constexpr double kTiny = 1.0e-36;
}  // namespace

void dstop(std::string_view message) {
  const std::string_view trimmed = trim_blanks(message);
  const std::string reason(trimmed.empty() ? std::string_view("UNKNOWN REASON") : trimmed);
  std::string line = " DSTOP: ";
  line += reason;
  line.resize(kLineLength, ' ');
  logtofileandfireexception(sgteio[kErrorUnitWord], line);
  // The library lives in its host's process: the reason stays in the error
  // state and the caller abandons its operation.
  st2err(kFatalStopCode, "DSTOP", reason);
}

bool dzero(double x) { return std::abs(x) <= kTiny; }

}  // namespace vn
