/*
 * Reads a state variable, an equals sign and a value from the command line and hands them to
 * qscond as a single term with factor 1. Each step moves pos on for the next, and a pending error
 * ends the routine before qscond is reached.
 */
#include "zuvo/condition_command.hpp"

#include <algorithm>
#include <string_view>

#include "support/error_state.hpp"
#include "support/number_reading.hpp"
#include "support/text.hpp"
#include "zuvo/conditions.hpp"
#include "zuvo/state_variables.hpp"
#include "zuvo/text_scanners.hpp"

namespace vn {

void native_qbsetc(std::string& line, i64& pos, i64 /*mode*/, Ws zw, Ws w) {
  pos = std::max<i64>(pos, 1);
  inskip(pos, line);
  i64 code = 0;
  i64 no_index = 0;
  i64 indices[4] = {};
  qvfind(line, pos, code, no_index, indices, zw, w);
  if (error_pending()) return;
  if (!infind(pos, line, '=')) {
    st2err(1672, "QBSETC", "SYNTAX ERROR");
    return;
  }
  inskip(pos, line);
  // pos counts from 1, and the min keeps substr from throwing when the line ends at the equals
  // sign.
  const std::string_view rest = std::string_view(line).substr(
      std::min(line.size(), static_cast<std::size_t>(pos - 1)));
  const double factor = 1.0;
  if (to_upper(trim_blanks(rest)).starts_with("NONE")) {
    pos += 4;
    qscond(1, code, indices, &factor, 0.0, 0.0, -1, -1, 0, zw, w);
    return;
  }
  double value = 0.0;
  getrel(line, pos, value);
  if (error_pending()) return;
  qscond(1, code, indices, &factor, value, 0.0, 0, -1, 0, zw, w);
}

}  // namespace vn
