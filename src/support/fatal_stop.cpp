#include "support/fatal_stop.hpp"

#include <cstdlib>
#include <string>

#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/outside_services.hpp"
#include "support/run_modes.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {
constexpr std::size_t kLineLength = 100;
}  // namespace

void dstop(std::string_view message) {
  const std::string_view trimmed = trim_blanks(message);
  const std::string reason(trimmed.empty() ? std::string_view("UNKNOWN REASON") : trimmed);
  std::string line = " DSTOP: ";
  line += reason;
  line.resize(kLineLength, ' ');
  logtofileandfireexception(error_unit(), line);
  // Broken record structure is an internal inconsistency: the console
  // program ends, with a status that says it failed.
  if (is_console()) {
    java_side_hooks.java_prepare_exit();
    std::exit(EXIT_FAILURE);
  }
  // Inside a host's process the reason stays in the error state and the
  // caller abandons its operation.
  st2err(kFatalStopCode, "DSTOP", reason);
}

}  // namespace vn
