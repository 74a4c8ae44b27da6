/*
 * Cuts or pads the text to one fixed-width line and logs it before anything else, so the reason is
 * out by the time std::exit runs; a blank reason is replaced by a stock text.
 */
#include "diffusion/fatal_stop.hpp"

#include <cstdlib>
#include <string>

#include "support/host_messages.hpp"
#include "support/outside_services.hpp"
#include "support/run_modes.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {
constexpr std::size_t kLineLength = 100;
constexpr i64 kErrorUnitWord = 3;
}  // namespace

void dstop(std::string_view message) {
  const std::string_view reason = trim_blanks(message);
  std::string line = " DSTOP: ";
  line += reason.empty() ? std::string_view("UNKNOWN REASON") : reason;
  // The width includes the prefix, so longer reasons lose their tail.
  line.resize(kLineLength, ' ');
  logtofileandfireexception(sgteio[kErrorUnitWord], line);
  if (!is_console()) return;
  java_prepare_exit();
  std::exit(EXIT_FAILURE);
}

}  // namespace vn
