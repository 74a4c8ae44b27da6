// The words a host shares with a running simulation: the simulated time and
// the run-control flag.
#include "precipitation/core/results.hpp"

namespace vn {

TkguipipeBlock tkguipipe;

void getabort(i64& flag) { flag = tkguipipe.run_control.load(); }

void setabort(i64 flag) { tkguipipe.run_control.store(flag); }

}  // namespace vn
