/*
 * Passes mapping text to the log, a graphical host or the console; only the progress line keeps
 * state between calls.
 */
#include "zuvo/stepmap/mapping_messages.hpp"

#include <string>

#include "support/console_units.hpp"
#include "support/diffusion_files.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"

namespace vn {

void map_log(std::string_view text) { logtofileandfirelogevent(output_unit(), std::string(text)); }

void map_event(i64 code, std::string_view text) {
  // The added NUL counts in the size passed on: "AB" goes out as 3 bytes.
  const std::string host = concat({trim_blanks(text), std::string_view("\0", 1)});
  cfpmsg(&code, host.c_str(), static_cast<i64>(host.size()));
}

void waitline(i64 n) {
  // Marks build up until a multiple of 54 blanks them: 55 marks place 1 again, and a negative
  // remainder changes nothing.
  static std::string line(54, ' ');
  const i64 r = n % 54;
  if (r == 0) {
    line.assign(54, ' ');
  } else if (r > 0) {
    line[static_cast<std::size_t>(r - 1)] = '+';
  }
  if (output_unit() == allbl2.default_output) txtell(line);
}

}  // namespace vn
