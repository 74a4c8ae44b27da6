// The option bits of the ROVA-3 workspace (header words 7 and 8, bits
// numbered from 1), named here and nowhere else. They live here, below the
// equilibrium code that owns them, so that the user settings can set them
// too. Every reader and writer names a bit by these constants: through
// the accessors rova3_option_set and set_rova3_option of
// zuvo/equilibrium/rova3_options.hpp, or with the bit helpers of
// support/packed_text.hpp (testb, setb, clrb) on the option words.
#pragma once

#include "support/types.hpp"

namespace vn::rova3_option {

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
// The same bit read by COMPUTE_TRANSITION as its quiet switch: while it is
// set the command writes none of its explanations.
inline constexpr i64 kQuietTransition = 12;
inline constexpr i64 kNoAutoStart = 13;
inline constexpr i64 kKeepSetNumbers = 14;
inline constexpr i64 kExperimentalAlgorithm = 15;
inline constexpr i64 kSiteFractionLimit = 16;

}  // namespace vn::rova3_option
