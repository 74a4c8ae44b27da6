// Region events of a timestep of the classic model: a region that shrinks
// to nothing, a phase at a boundary or an inactive region of a cell whose
// driving force passes its threshold. After a step the events are looked
// for and marked; the time of an event is then narrowed by bisection, the
// step being restored from the one it started from before each new trial.
//
// Event value F: for a vanishing region its width plus the smallest width
// a region may have (negative once the region has been overrun); for an
// appearing phase its driving force less |threshold| (positive once the
// phase should be there).
#pragma once

#include "support/types.hpp"

namespace vn {

// Region-record word 7: 1 when the region to the right of the boundary has
// vanished. Phase-record word 10 of an inactive-phase chain and word 30 of
// an inactive-region record: 1 when scheduled to appear.
namespace eventmark {
inline constexpr i64 kDeleted = 7;
inline constexpr i64 kPhaseScheduled = 10;
inline constexpr i64 kPhaseThreshold = 14;
inline constexpr i64 kPhaseDrivingForce = 8;
inline constexpr i64 kRegionThreshold = 27;
inline constexpr i64 kRegionDrivingForce = 28;
inline constexpr i64 kRegionScheduled = 30;
inline constexpr i64 kRegionWaiting = 31;
}  // namespace eventmark

// Scans the current time step (main-record word 59) for events and marks
// them: status 0 none, 1 a region vanishes, 2 a phase or an inactive region
// appears (an appearance wins over a vanishing region); f the event value
// of the last event found. Every event is logged.
void dcipda(i64& status, double& f, Ws iw, Ws rez);

// One bisection step of an event time: ta is a time at which the event has
// happened, tb one at which it has not; the time just reached (the current
// step's time plus main-record word 2) replaces the one it matches, and the
// next trial timestep goes into main-record word 2. Mode 1 is a vanishing
// region, any other mode an appearing phase. flag := 2 when the event time
// is found, 1 when another step is needed. A pending error becomes 1891
// "ERROR IN ITERATIVE CALCULATION OF TIMESTEP" (routine "DITRDT") and
// leaves the timestep unchanged.
void ditrdt(i64& flag, i64 mode, double& ta, double& tb, Ws iw);

// Replaces the current time step by a fresh copy of the step it started
// from (main-record word 60), carrying its event marks into the copy:
// mode 1 the deletion marks, any other mode the appearance marks. lts and
// main-record word 59 become the copy. A failure is fatal: 1990 "ERROR
// RESTORING TIMESTEP" (routine "DRESTS"), then the fatal stop.
void drests(i64& lts, Ws iw, Ws rez, i64 mode);

}  // namespace vn
