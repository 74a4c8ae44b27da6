// The host-interface tests look at the command lines that the cf routines
// hand to ROVA-3 (qequic) and to the database module (tdbcmd, tdbcma), and
// at the exception events the host receives: this program stands in front
// of those library functions (they are interposable), records what they
// receive and, unless a test asks otherwise, hands the call on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vn::testing {

struct HostLineRecorder {
  std::vector<std::string> rova3;     // lines given to qequic, from pos, trimmed
  std::vector<std::string> database;  // lines given to tdbcmd and tdbcma
  std::vector<bool> kept_case;        // per database line: through tdbcma
  std::int64_t rova3_length = -1;     // the length argument of the last qequic
  std::size_t rova3_size = 0;         // the size of its line buffer
  std::vector<std::int64_t> exceptions;  // codes handed to throw_exception
  // A line that contains this text is not run: its module fails with error
  // 4242 instead (empty: every line runs).
  std::string fail_on;
  // Database lines are recorded but not run.
  bool swallow_database = false;

  void clear() { *this = HostLineRecorder{}; }
};
HostLineRecorder& host_lines();

}  // namespace vn::testing
