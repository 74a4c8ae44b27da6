/*
 * Both table-block entry points switch table handling off; one also raises error 1000, the other
 * blanks the line.
 */
#include "modules/table_blocks.hpp"

#include <algorithm>

#include "support/error_state.hpp"

namespace vn {

void qstabh(Ws, std::string&, i64&, bool& table_switch) {
  table_switch = false;
  st2err(1000, "QSTABH", "TABLE BLOCKS ARE NOT AVAILABLE YET");
}

void qstabx(Ws, std::string& line, i64&, bool& table_switch) {
  table_switch = false;
  std::fill(line.begin(), line.end(), ' ');
}

}  // namespace vn
