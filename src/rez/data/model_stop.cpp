// Ends the process after an internal inconsistency of a Gibbs energy model.

#include "rez/data/model_stop.hpp"

#include <cstdlib>
#include <string>

#include "support/types.hpp"
#include "support/units.hpp"

namespace vn {

void stop_on_inconsistency(std::string_view message) {
  const i64 unit = output_unit();
  std::string line = " ";
  line += message;
  unit_write_line(unit, line);
  unit_flush(unit);
  std::exit(1);
}

}  // namespace vn
