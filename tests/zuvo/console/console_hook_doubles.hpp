// The post-processor and the system-definition hook as the console tests
// play them (console_hook_doubles.cpp).
#pragma once

#include <functional>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

struct PostProcessorDouble {
  // The stored-results flag of each call, oldest first.
  std::vector<i64> stored_results;
  // The module number it hands back: 0 for BACK, -1 for EXIT.
  i64 returned_module = 0;
  // What it does to the ROVA-3 and REZ workspaces while inside.
  std::function<void(Ws, Ws)> while_inside;
};
PostProcessorDouble& post_processor_double();

// The definition codes handed to the system-definition hook, oldest
// first; while `changes_data` is set the hook marks the REZ data changed
// as a definition that reads new data would.
struct SystemDefinitionDouble {
  std::vector<i64> codes;
  bool changes_data = false;
};
SystemDefinitionDouble& system_definition_double();

// The diagram-definition hook: the follow-up it asks for (0 leaves the
// request as the command set it; 2 asks for a map instead of a step).
struct DiagramDefinitionDouble {
  i64 request = 0;
};
DiagramDefinitionDouble& diagram_definition_double();

}  // namespace vn::testing
