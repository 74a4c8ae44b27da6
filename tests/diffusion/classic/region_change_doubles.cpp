#include "diffusion/classic/region_change_doubles.hpp"

#include <algorithm>
#include <string_view>

#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/classic/library_entry.hpp"
#include "numerics/solver_status.hpp"
#include "support/text.hpp"
#include "zuvo/console/rova3_monitor.hpp"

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
    vokdbg.failure_code = 0;
    if (script.answer(line)) return true;
    vokdbg.failure_code = 1;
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
  if (script.record_conditions || script.record_and_run) {
    script.conditions.emplace_back(text, value);
    if (!script.record_and_run) return;
  }
  static const auto library = reinterpret_cast<ConditionEntry>(
      library_entry(reinterpret_cast<void*>(static_cast<ConditionEntry>(&dscond)), "dscond"));
  library(text, value, rova3, rez);
}

using QequicEntry = void (*)(std::string&, i64&, Ws, Ws, Ws, i64);

void qequic(std::string& line, i64& pos, Ws rova3, Ws store, Ws rez, i64 length) {
  testing::Rova3Script& script = testing::rova3_script();
  if (script.record_and_run) {
    const std::size_t end = length < 0 ? line.size()
                                       : std::min(line.size(), static_cast<std::size_t>(length));
    const std::size_t from = std::min(end, static_cast<std::size_t>(std::max<i64>(pos, 0)));
    std::string_view text = trim_blanks(std::string_view(line).substr(from, end - from));
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(' ')));
    script.lines.emplace_back(text);
  }
  static const auto library = reinterpret_cast<QequicEntry>(
      library_entry(reinterpret_cast<void*>(static_cast<QequicEntry>(&qequic)), "qequic"));
  library(line, pos, rova3, store, rez, length);
}

using DecwufEntry = void (*)(Ws, Ws, Ws, Ws);

void decwuf(Ws iw, Ws p3, Ws rez, Ws scr) {
  if (testing::decwuf_hook()) testing::decwuf_hook()(iw);
  static const auto library = reinterpret_cast<DecwufEntry>(
      library_entry(reinterpret_cast<void*>(static_cast<DecwufEntry>(&decwuf)), "decwuf"));
  library(iw, p3, rez, scr);
}

}  // namespace vn

extern "C" void fire_event(std::int64_t code, const char* text) {
  vn::testing::HostEvents& events = vn::testing::host_events();
  if (events.on) events.events.emplace_back(code, text != nullptr ? text : "");
}
