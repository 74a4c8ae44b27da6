// The run modes of the engine: the three flags console, graphical host and
// library; and which Gibbs energy system and which equilibrium module serve
// a call. The words of java_wrapper, their setters and getters, whether
// the loaded data can also be served by the Java side, and the routing
// functions that turn these into a code per call:
//   11 the engine's own body only, 12 the Java side only,
//   13 both sides without comparison, 14 both sides with the results
//   compared and the own one kept.
// Getters receive 11, 12 or 14, setters 11, 13 or 14. The facts of the
// database module and the Java bridge that the routing reads come through
// run_mode_hooks (support/outside_services.hpp).
#pragma once

#include "support/types.hpp"

namespace vn {

struct RunaconBlock {
  i64 console = kFalse;
  i64 graphical = kFalse;
  i64 vndll = kFalse;
};
extern RunaconBlock runacon;

void set_is_console();
void set_is_not_console();
bool is_console();
void set_is_graphicalmode();
bool is_graphicalmode();
void set_is_vndll();
bool is_vndll();

inline constexpr i64 kRouteOwn = 11;
inline constexpr i64 kRouteJava = 12;
inline constexpr i64 kRouteBoth = 13;
inline constexpr i64 kRouteCompared = 14;

// The ZUVO run modes: the engine's own ROVA-3, the Java side.
inline constexpr i64 kZuvoOwn = 1;
inline constexpr i64 kZuvoJava = 2;

// The run modes, four words in this order.
struct JavaWrapperBlock {
  i64 spare = 0;
  // The preferred Gibbs energy system: 1 the engine's own, 2 the Java side,
  // 3 both with comparison.
  i64 preferred_system = 1;
  i64 zuvo_mode = kZuvoOwn;     // kZuvoOwn or kZuvoJava
  i64 switch_allowed = kFalse;  // logical: the switch to the Java side is allowed
};
static_assert(sizeof(JavaWrapperBlock) == 4 * sizeof(i64));
extern JavaWrapperBlock java_wrapper;

// Does nothing: the words start at their values when the library loads.
void init_run_mode();

// The preferred Gibbs energy system (1 the engine's own, 2 the Java side,
// 3 both; other values are ignored). Leaving 1 re-evaluates the
// compatibility of the loaded data; the second setter skips that.
i64 get_preferred_run_mode();
void set_preferred_run_mode(i64 version);
void set_preferred_run_mode_no_compatibility_check(i64 version);
// The ZUVO run mode (values other than 1 and 2 are ignored).
i64 get_zuvo_run_mode();
void set_zuvo_run_mode(i64 mode);
bool is_zuvo4_mode();
// Whether the switch to the Java side's system is allowed.
bool is_switching_to_vez6_allowed();
void set_allow_switch_to_vez6(bool allowed);

// Whether the loaded data can also be served by the Java side: the state
// word kept with the database list, false while no database is loaded.
bool is_state_vez6_compatible();
void set_vez6_compatibility_state(i64 state);
// The Java side is preferred and no database is loaded.
bool running_vez6_with_no_database_loaded();

// Routing codes: REZ-wide services (getters), REZ-wide setters, setters
// and getters of one phase (a phase the Java side cannot serve goes to the
// engine's own body).
i64 get_run_mode();
i64 get_setter_run_mode();
i64 get_phase_setter_run_mode(i64 phase, Ws w);
i64 get_phase_getter_run_mode(i64 phase, Ws w);
// 11 while the engine's own system is preferred, else 13.
i64 get_read_vez6_state_run_mode();
// The Java side takes part: ZUVO run mode 2 or a routing code other than 11.
bool should_call_java();

}  // namespace vn
