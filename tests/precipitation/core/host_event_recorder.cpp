#include "precipitation/core/host_event_recorder.hpp"

namespace vn::testing {

std::vector<HostEvent>& host_events() {
  static std::vector<HostEvent> events;
  return events;
}

}  // namespace vn::testing

extern "C" void cfpmsg(const std::int64_t* code, const char* text, std::int64_t length) {
  vn::testing::host_events().push_back({*code, std::string(text, static_cast<std::size_t>(length))});
}
