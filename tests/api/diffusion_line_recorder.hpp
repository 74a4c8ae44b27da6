// The diffusion module's command entries and time-step selection as the
// host-interface tests see them: this program stands in front of the
// library's vokent, vokent_no_initialization and dselts, records the lines
// they receive (trimmed), the working folder at each call and, when a test
// asks, fails them.
#pragma once

#include <string>
#include <vector>

namespace vn::testing {

struct DiffusionLineRecorder {
  struct Call {
    std::string line;
    bool initialise = true;
    std::string folder;
  };
  std::vector<Call> commands;
  std::vector<std::string> selections;  // answer lines handed to dselts
  // A command line that contains this text fails with error 4343.
  std::string fail_on;

  void clear() { *this = DiffusionLineRecorder{}; }
};
DiffusionLineRecorder& diffusion_lines();

}  // namespace vn::testing
