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
  std::vector<std::string> symbols;   // lines given to ENTER_SYMBOL (qbensy), trimmed
  std::vector<std::string> post;      // lines given to DIRI (cpostp), trimmed
  std::vector<std::int64_t> post_flags;  // the settings flag of each
  std::vector<std::string> post_folders;  // the working folder during each
  // A DIRI line that contains this text is not run: it records this code
  // as the failing ROVA-3 command's (vokdbg.failure_code), as ROVA-3 does.
  std::string post_rova3_fails_on;
  std::int64_t post_rova3_code = 4243;
  // A line that contains this text is not run: its module fails with error
  // 4242 instead (empty: every line runs).
  std::string fail_on;
  // Database lines are recorded but not run.
  bool swallow_database = false;

  // The mapping step scripted: while `map_scripted` is set, each call takes
  // the next entry (the code handed back and the error it leaves, 0 none)
  // and records the code it was given and whether step-size control (status
  // bit 9) was on during it; without entries left it fails with 4245.
  struct MapCall {
    std::int64_t returns = 0;
    std::int64_t error = 0;
  };
  bool map_scripted = false;
  std::vector<MapCall> map_script;
  std::vector<std::int64_t> map_codes_given;
  std::vector<bool> step_size_control_during_map;
  // Calls of the global minimisation: mode, message flag and the first word
  // of the new-phase list. Entry k of `global_script` decides call k: 0
  // runs it, -1 takes it as done without running, a code fails it with
  // that error; calls beyond the script run.
  struct GlobalCall {
    std::int64_t mode = 0;
    std::int64_t message = 0;
    std::int64_t first_new_phase = 0;
  };
  std::vector<GlobalCall> global_calls;
  std::vector<std::int64_t> global_script;
  // The next calls of the equilibrium calculation that fail with 4244.
  int failing_equilibria = 0;

  void clear() { *this = HostLineRecorder{}; }
};
HostLineRecorder& host_lines();

}  // namespace vn::testing
