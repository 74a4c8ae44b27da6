// DIRI: the post-processor on the results of STEP and MAP. The axis
// conditions keep their values from before, whatever equilibria the
// post-processor loads; EXIT there ends the equilibrium console too.
#include <algorithm>
#include <array>

#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr double kNoCondition = 0.001;

using AxisValues = std::array<double, axl::kMaxAxes>;

// The value a condition is set to; what the current state gives for it
// when it has none (a condition set to NONE).
double condition_value(i64 condition, Ws w, Ws g) {
  const i64 value_word = w[condition + cnw::kValueWord];
  if (w[condition + cnw::kStatus] != 0 && value_word > 0) return loadr(value_word, w);
  double value = 0.0;
  qcncal(value, condition, w, g);
  return value;
}

// The value each defined axis's condition is set to; nothing without a
// current equilibrium. The state that a MAP or the post-processor leaves
// (the last point traced or loaded) does not count. No error is left.
AxisValues axis_values(Ws w, Ws g) {
  AxisValues values{};
  if (iqpreq(w) == 0) {
    reserr();
    return values;
  }
  qaxnum(w, g);
  const i64 axes = error_pending() ? 0 : std::min<i64>(qispax.count, axl::kMaxAxes);
  for (i64 i = 1; i <= axes; ++i) {
    const i64 condition = w[qispax.record(i) + axw::kCondition];
    double& value = values[static_cast<std::size_t>(i - 1)];
    value = kNoCondition;
    if (condition > 0) value = condition_value(condition, w, g);
    if (error_pending()) break;
  }
  reserr();
  return values;
}

// Each axis active again at its value from before, applied to its
// condition. Errors are forgotten.
void restore_axis_values(const AxisValues& values, Ws w, Ws g) {
  const i64 axes = std::min<i64>(qispax.count, axl::kMaxAxes);
  for (i64 i = 1; i <= axes; ++i) {
    const i64 la = qispax.record(i);
    if (la <= 0) continue;
    w[la + axw::kDirection] = 1;
    storr(la + axw::kValue, w, values[static_cast<std::size_t>(i - 1)]);
  }
  reserr();
  set_axes(w, g);
  reserr();
}

}  // namespace

CommandEnd enter_post_processor(Rova3Call& c) {
  Ws w = c.rova3;
  Ws g = c.rez;
  reserr();
  const AxisValues before = axis_values(w, g);
  const i64 noted = *c.module;
  if (post_processor_hooks.lpostp) {
    post_processor_hooks.lpostp(*c.module, c.post, c.post2, w, c.store, g, cp3pin.post_marker,
                                c.stored_results);
  }
  if (*c.module != -1) *c.module = noted;
  ngstfi("rova3.hlp");
  if (*c.module < 0) return CommandEnd::leave;
  qbfxc(w, 0);
  if (c.follow_up != 0) {
    c.follow_up = 0;
    reserr();
    return CommandEnd::loop;
  }
  restore_axis_values(before, w, g);
  return CommandEnd::loop;
}

CommandEnd diri(Rova3Call& c, i64& /*pos*/) {
  rova3_console_state().leokey = 0;
  c.follow_up = 0;
  if (c.mode != MonitorMode::console) return CommandEnd::loop;
  return enter_post_processor(c);
}

}  // namespace vn
