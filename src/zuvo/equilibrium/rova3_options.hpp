// The option bits of the ROVA-3 workspace (header words 7 and 8, bits
// numbered from 1) and the one test of whether an equilibrium calculation
// may use global minimisation. The solver, the consoles, stepping and
// mapping, Scheil and the host interface all read them from here.
#pragma once

#include "support/user_settings.hpp"
#include "support/packed_text.hpp"
#include "support/types.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

namespace rova3_option {
inline constexpr i64 kIgnoreSetOrder = 1;
inline constexpr i64 kAlternateNames = 2;
inline constexpr i64 kStabilityCheck = 3;
inline constexpr i64 kCheckUnstable = 4;
inline constexpr i64 kPositiveHessian = 5;
// Global minimisation switched off for this workspace.
inline constexpr i64 kGlobalOff = 6;
// ... and switched off by the user (not by a command that restores it).
inline constexpr i64 kGlobalOffByUser = 7;
// Global minimisation used as a test of the result only.
inline constexpr i64 kGlobalTestOnly = 8;
inline constexpr i64 kStepControl = 9;
// Stepping and mapping start from default initial equilibria.
inline constexpr i64 kDefaultStartPoints = 10;
inline constexpr i64 kInsideMesh = 11;
// The workspace holds Scheil results; derivatives then skip the test for
// too many phases taking part.
inline constexpr i64 kScheilResult = 12;
inline constexpr i64 kNoAutoStart = 13;
inline constexpr i64 kKeepSetNumbers = 14;
inline constexpr i64 kExperimentalAlgorithm = 15;
inline constexpr i64 kSiteFractionLimit = 16;
}  // namespace rova3_option

// Whether option bit b of the ROVA-3 workspace is set.
inline bool rova3_option_set(Ws rova3, i64 b) { return testb(b, rova3.at(r3h::kOptions)); }
// Sets or clears option bit b of the ROVA-3 workspace.
inline void set_rova3_option(Ws rova3, i64 b, bool on) {
  if (on) {
    setb(b, rova3.at(r3h::kOptions));
  } else {
    clrb(b, rova3.at(r3h::kOptions));
  }
}

// Global minimisation may be used: its mode (roptim2.mode) is in force
// and the workspace does not switch it off.
inline bool global_minimisation_allowed(Ws rova3) {
  return roptim2.mode >= 0 && !rova3_option_set(rova3, rova3_option::kGlobalOff);
}

}  // namespace vn
