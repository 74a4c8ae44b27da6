// Phase statuses of the current equilibrium of a ROVA-3 workspace, set by
// ready-made CHANGE_STATUS lines handed to the one-line command entry.
#pragma once

#include "support/types.hpp"

namespace vn {

// Status codes of dsetst and dsphst.
namespace phstatus {
inline constexpr i64 kFix = 1;
inline constexpr i64 kDormant = 2;
inline constexpr i64 kEntered = 3;
inline constexpr i64 kSuspend = 4;
}  // namespace phstatus

// The status of a phase and composition set in the current equilibrium of
// rova3 (a phase below 0 stands for all phases). dsetst gives FIX and
// ENTERED the amount 1, dsphst the amount passed. Errors stay set as the
// command entry left them; another code is refused (error 1000 "ILLEGAL
// PHASE STATUS CODE") and sends nothing.
void dsetst(i64 phase, i64 set, i64 status, Ws rova3, Ws store, Ws rez);
void dsphst(i64 phase, i64 set, i64 status, double amount, Ws rova3, Ws store, Ws rez);

}  // namespace vn
