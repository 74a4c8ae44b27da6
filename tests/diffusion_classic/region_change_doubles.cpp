/*
 * Puts test doubles in front of three library routines and records host events. A test sets the
 * script, hook or event switch through the accessors, whose static state lasts for the whole
 * process. With a script set, run_rova3_line and dscond answer or record in place of the library;
 * decwuf runs its hook and still goes on. Calls that are passed on use an entry looked up once, at
 * the first such call.
 */
#include "diffusion_classic/region_change_doubles.hpp"

#include <string_view>

#include "diffusion/classic_step_services.hpp"
#include "diffusion/rova3_lines.hpp"
#include "diffusion_classic/library_entry.hpp"
#include "ips/outside_services.hpp"
#include "numerics/outside_services.hpp"

namespace vn {

namespace testing {

Rova3Script& rova3_script() {
  static Rova3Script script;
  return script;
}
HostEvents& host_events() {
  static HostEvents events;
  return events;
}
std::function<void(Ws iw)>& decwuf_hook() {
  static std::function<void(Ws)> hook;
  return hook;
}

}  // namespace testing

using testing::library_entry;

using LineEntry = bool (*)(std::string_view, Ws, Ws, Ws);

bool run_rova3_line(std::string_view text, Ws p3, Ws ws2, Ws rez) {
  testing::Rova3Script& script = testing::rova3_script();
  if (script.answer) {
    const std::string line(text);
    script.lines.push_back(line);
    // Cleared before the answer runs, so an answer returning true may leave its own value here,
    // while false always ends with 1.
    vokdbg[2] = 0;
    if (script.answer(line)) return true;
    vokdbg[2] = 1;
    return false;
  }
  static const auto library = reinterpret_cast<LineEntry>(
      library_entry(reinterpret_cast<void*>(static_cast<LineEntry>(&run_rova3_line)),
                    "run_rova3_line"));
  return library(text, p3, ws2, rez);
}

using ConditionEntry = void (*)(const std::string&, double, Ws, Ws);

void dscond(const std::string& text, double value, Ws rova3, Ws rez) {
  testing::Rova3Script& script = testing::rova3_script();
  if (script.record_conditions) {
    script.conditions.emplace_back(text, value);
    return;
  }
  static const auto library = reinterpret_cast<ConditionEntry>(
      library_entry(reinterpret_cast<void*>(static_cast<ConditionEntry>(&dscond)), "dscond"));
  library(text, value, rova3, rez);
}

using DecwufEntry = void (*)(Ws, Ws, Ws, Ws);

void decwuf(Ws iw, Ws p3, Ws rez, Ws scr) {
  // The hook runs first, so it sees the workspace as the caller left it, and its changes reach the
  // library.
  if (testing::decwuf_hook()) testing::decwuf_hook()(iw);
  static const auto library = reinterpret_cast<DecwufEntry>(
      library_entry(reinterpret_cast<void*>(static_cast<DecwufEntry>(&decwuf)), "decwuf"));
  library(iw, p3, rez, scr);
}

}  // namespace vn

extern "C" void fire_event(std::int64_t code, const char* text) {
  vn::testing::HostEvents& events = vn::testing::host_events();
  // A null text is stored as an empty string, since a std::string cannot be built from null.
  if (events.on) events.events.emplace_back(code, text != nullptr ? text : "");
}
