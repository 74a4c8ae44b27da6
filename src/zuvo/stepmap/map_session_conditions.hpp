// The conditions of the user's session around a MAP: a tracer that moves
// its line along by switching conditions on and off, changing their values
// and fixing phases at zero amount keeps the session's state at the start
// of the MAP here and puts it back when the MAP ends, so that the next
// command meets the conditions the user typed.
#pragma once

#include <utility>
#include <vector>

#include "support/types.hpp"

namespace vn {

struct MapSessionConditions {
  i64 equilibrium = 0;  // 0: nothing kept
  // Words to put back: (index, contents).
  std::vector<std::pair<i64, i64>> words;
  // The condition and phase records there were.
  std::vector<i64> conditions;
  std::vector<i64> phases;
};

// Keeps the conditions, the phase statuses and the axis directions and
// values of the current equilibrium.
void keep_map_session_conditions(MapSessionConditions& kept, Ws w);
// Puts them back when the current equilibrium is the one they were kept
// from, and hands temperature and pressure to the Gibbs energy system. A
// condition entered since is switched off, a phase record made since that
// is fixed or held at zero amount is entered again. Errors are left set.
// The kept state is used up.
void restore_map_session_conditions(MapSessionConditions& kept, Ws w, Ws g);

}  // namespace vn
