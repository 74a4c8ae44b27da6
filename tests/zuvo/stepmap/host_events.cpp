/*
 * Runs the probe first, if set, then records the event while a list is installed.
 */
#include <cstdint>

#include "zuvo/stepmap/stepmap_fixture.hpp"

extern "C" void fire_event(std::int64_t code, const char* text) {
  if (vn::testing::stepmap_event_probe) vn::testing::stepmap_event_probe();
  if (vn::testing::stepmap_host_events != nullptr) vn::testing::stepmap_host_events->emplace_back(code, text);
}
