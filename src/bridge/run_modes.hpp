// Run modes: which Gibbs energy system and which equilibrium module serve a
// call. The words of java_wrapper, their setters and getters, whether the
// loaded data can also be served by the Java side, and the routing
// functions that turn these into a code per call:
//   11 the engine's own body only, 12 the Java side only,
//   13 both sides without comparison, 14 both sides with the results
//   compared and the own one kept.
// Getters receive 11, 12 or 14, setters 11, 13 or 14.
#pragma once

#include "support/outside_services.hpp"
#include "support/types.hpp"
#include "rez/data/outside_services.hpp"
#include "database/outside_services.hpp"

namespace vn {

inline constexpr i64 kRouteOwn = 11;
inline constexpr i64 kRouteJava = 12;
inline constexpr i64 kRouteBoth = 13;
inline constexpr i64 kRouteCompared = 14;

// Word 1 not used; word 2 the preferred Gibbs energy system (1 the
// engine's own, 2 the Java side, 3 both with comparison); word 3 the ZUVO
// run mode (1 the engine's own ROVA-3, 2 the Java side); word 4 whether the
// switch to the Java side is allowed (a logical word).
using JavaWrapperBlock = WordBlock<4>;
extern JavaWrapperBlock java_wrapper;

// Does nothing: the words start at their values when the library loads.
void init_run_mode();

// get_preferred_run_mode, set_preferred_run_mode (values other than 1..3
// are ignored; leaving 1 re-evaluates the compatibility of the loaded
// data), set_preferred_run_mode_no_compatibility_check,
// is_switching_to_vez6_allowed, set_allow_switch_to_vez6 and
// java_prepare_exit are declared in support/outside_services.hpp.

bool is_zuvo4_mode();

// The Java side is preferred and no database is loaded.
bool running_vez6_with_no_database_loaded();

// Whether the phase (index) can be served by the Java side: not when one of
// its status bits 13, 15, 17, 25, 26, 27, 28 is set, nor when it is the
// homogenization model's ghost phase.
bool isjavacompatiblephase(i64 phase, Ws w);

// Routing codes: REZ-wide setters, setters and getters of one phase (the
// code of REZ-wide services, get_run_mode, is declared in
// rez/data/outside_services.hpp).
i64 get_setter_run_mode();
i64 get_phase_setter_run_mode(i64 phase, Ws w);
i64 get_phase_getter_run_mode(i64 phase, Ws w);
// 11 while the engine's own system is preferred, else 13.
i64 get_read_vez6_state_run_mode();
// The Java side takes part: ZUVO run mode 2 or a routing code other than 11.
bool should_call_java();

}  // namespace vn
