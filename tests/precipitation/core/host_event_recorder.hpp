// The events the module sends the host, recorded: this program's definition
// of the library's event entry cfpmsg stands in front of the library's and
// keeps what it is sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vn::testing {

struct HostEvent {
  std::int64_t code;
  std::string text;
};

// The events received since the last clear, in order.
std::vector<HostEvent>& host_events();

}  // namespace vn::testing
