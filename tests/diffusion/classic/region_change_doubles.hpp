// Doubles for the tests of region events, structural changes and interface
// equilibria: the ROVA-3 command lines and single conditions the diffusion
// code hands over (recorded, and answered by the test while a script is
// set, or recorded on their way to ROVA-3), the host's
// event callback (recorded while on), and a hook in front of decwuf, which
// the solve calls once for every accepted step. Each hands its calls to the
// library when no test has set it up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

// While `answer` is set, every line handed to run_rova3_line is recorded
// and answered by it (true: the command worked; false: it failed with
// vokdbg.failure_code set) instead of reaching ROVA-3.
struct Rova3Script {
  std::function<bool(const std::string& line)> answer;
  std::vector<std::string> lines;
  // While true, dscond records its condition and value instead of setting
  // them.
  bool record_conditions = false;
  std::vector<std::pair<std::string, double>> conditions;
  // While true, every line reaching qequic (from its position, blanks
  // cut) goes to `lines` and every dscond condition to `conditions`, and
  // both still run in the library.
  bool record_and_run = false;
};
Rova3Script& rova3_script();

// While on, the host events (code and text up to its NUL) are recorded.
struct HostEvents {
  bool on = false;
  std::vector<std::pair<std::int64_t, std::string>> events;
};
HostEvents& host_events();

// Called before the library's decwuf with the diffusion workspace; empty by
// default, and a test that sets it empties it again.
std::function<void(Ws iw)>& decwuf_hook();

}  // namespace vn::testing
