// Host routines that run a simulation or continue one, count the stored
// time records, and name and read result files.
#include <algorithm>
#include <vector>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/simulation_entry.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "precipitation/core/workspace_file.hpp"
#include "precipitation/host/host.hpp"
#include "precipitation/host/host_checks.hpp"
#include "support/error_state.hpp"

namespace vn {

using namespace precipitation_host;

namespace {

constexpr i64 kFromResultFile = 1;
constexpr i64 kFromTttFile = 2;
constexpr i64 kContinueSeries = 2;
constexpr i64 kStopAskedFor = 1;
constexpr i64 kNoStoredState = 12;
constexpr i64 kUnreadableFile = 1640;

bool error_recorded() {
  i64 code = 0;
  return tkcer2(code);
}

void run() {
  reserr();
  // A stop asked for during an earlier run does not stop this one.
  i64 control = 0;
  getabort(control);
  if (control == kStopAskedFor) setabort(0);
  i64 r = 0;
  i64 status = 0;
  tksim2(0, r, status, rova3(), rez(), workspace(), scratch());
  tkapid.root() = r;
}

}  // namespace

std::vector<i64> precipitation_host::host_settings_copy(Ws w) {
  const i64 root = w[kRootWord];
  // The words from 1 through the end of the first time record, and through
  // the start state of every class, which the settings carried also read.
  i64 last = PrecipitationConditionView(w, RootView(w, root)[proot::kCondition])[pcond::kFirstTime] +
             TimeRecord::kWords - 1;
  const i64 total = getnsize(root, w);
  i64 walked = 0;
  for (const i64 k : chain<ClassRecord>(w, RootView(w, root)[proot::kFirstClass])) {
    if (++walked > total) break;
    const i64 state = ClassView(w, k)[pclass::kStartState];
    if (state > 0) last = std::max(last, state + ClassState::kWords - 1);
  }
  last = std::clamp<i64>(last, 0, w.size());
  return std::vector<i64>(w.data(), w.data() + last);
}

i64 ftssim() {
  if (error_recorded()) return result();
  if (ready() && usable_end_time(gftime(root(), workspace())) && growth_models_serve_system()) run();
  return result();
}

i64 ftscosi(double tend, i64 mode) {
  if (error_recorded()) return result();
  if (!ready() || !usable_end_time(tend)) return result();
  const Ws w = workspace();
  reserr();
  if (mode == kFromResultFile) {
    std::vector<i64> settings = host_settings_copy(w);
    tkload(rova3(), rez(), w);
    stusrup(Ws(settings.data(), static_cast<i64>(settings.size())), w);
  } else if (mode == kFromTttFile) {
    tklodttt(rova3(), rez(), w);
  }
  // A state that could not be loaded is not run on.
  if (error_pending()) {
    record_engine_error("NO STORED STATE TO CONTINUE FROM", kNoStoredState);
    return result();
  }
  if (!growth_models_serve_system()) return result();
  tkapid.root() = w[kRootWord];
  sftime(root(), tend, w);
  {
    reserr();
    setabort(kContinueSeries);
    run();
  }
  return result();
}

i64 ftgnts(i64& n) {
  if (ready()) nrtimes(root(), n);
  return zero_result();
}

i64 ftgnts2(std::string_view phase, i64 class_number, i64& n) {
  // A name that finds no class counts no record.
  n = 0;
  if (ready()) nrtimes2(phase, class_number, n);
  return zero_result();
}

i64 ftgnorts(i64& n) {
  if (ready()) n = condition_of(root(), workspace())[pcond::kAcceptedSteps];
  return zero_result();
}

i64 ftsave(std::string_view name) {
  if (ready()) tpsave(name, 0, rova3(), rez(), workspace());
  return result();
}

i64 ftread(std::string_view name) {
  if (tkapid.workspace_initiated() != 1 || tkapid.structures_initiated() != 1) ftinit();
  tpread(name, 0, rova3(), rez(), workspace(), 0);
  if (error_pending()) record_engine_error("Error in reading workspace from file", kUnreadableFile);
  tkapid.root() = workspace()[kRootWord];
  return result();
}

}  // namespace vn
