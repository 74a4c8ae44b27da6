// The command words of the equilibrium console that other code writes into
// the command lines it hands to the console (qequic and its relatives): the
// console's own command tables hold the same texts. Each is the command's
// full name, which the console's matcher always accepts.
#pragma once

namespace vn::rova3_command {

inline constexpr char kChangeStatus[] = "CHANGE_STATUS";
inline constexpr char kSetCondition[] = "SET_CONDITION";
inline constexpr char kComputeEquilibrium[] = "COMPUTE_EQUILIBRIUM";
inline constexpr char kSetAllStartValues[] = "SET_ALL_START_VALUES";

// The line the application modules hand to the console when a calculation
// from their own start values failed: automatic start values forced (F),
// then the calculation again without the global test (-), with no
// questions asked (!).
inline constexpr char kForcedStartComputeLine[] = "SET_ALL_START_VALUES F; COMPUTE_EQUILIBRIUM -; !;";

}  // namespace vn::rova3_command
