/*
 * Both overloads share one path, hand-over then flush; the shorter one looks up the output unit at
 * each call.
 */
#include "zuvo/console/scheil_log.hpp"

#include <utility>

#include "support/host_messages.hpp"
#include "support/units.hpp"

namespace vn {

void scheil_log_line(i64 unit, std::string&& line) {
  logtofileandfirelogevent(unit, std::move(line));
  unit_flush(unit);
}

void scheil_log_line(std::string&& line) { scheil_log_line(output_unit(), std::move(line)); }

}  // namespace vn
