// The SCHEIL monitor.
#include "modules/scheil/scheil_console.hpp"

namespace vn {

void scheil_mon(i64& next_module, const std::string*, i64, Ws, Ws, Ws, Ws, Ws, Ws, i64) {
  next_module = 0;
}

}  // namespace vn
