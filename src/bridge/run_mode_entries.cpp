#include "bridge/run_mode_entries.hpp"

#include "zuvo/statuses.hpp"

namespace vn {

void qphsts(i64 phase, i64 set, i64 status, double amount, Ws zw, Ws w) {
  native_qphsts(phase, set, status, amount, zw, w);
}

}  // namespace vn
