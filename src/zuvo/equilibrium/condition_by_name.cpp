#include "zuvo/equilibrium/condition_by_name.hpp"

#include "numerics/solver_status.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/condition_command.hpp"

namespace vn {

void dscond(const std::string& text, double value, Ws rova3, Ws rez) {
  constexpr std::size_t kLineLength = 256;
  // The text cut to the line length. In mode 1 the condition is read from
  // the expression alone, which the reader pads to its own width: blanks
  // behind it would change nothing.
  const std::string_view line = std::string_view(text).substr(0, kLineLength);
  if (vokdbg.level != 0) write_list(output_unit(), {trim_blanks(line), value});
  i64 pos = 0;
  qbstcr(line, pos, 1, value, rova3, rez);
  i64 code = 0;
  sg1err(code);
}

}  // namespace vn
