// Services of the diffusion folders above the console that it calls: the
// post-processor's monitor and the profile optimisation's sub-monitor.
// Declared here, once, so that no file of the console includes a header of
// a folder above it.
#pragma once

#include "support/types.hpp"

namespace vn {

// Diffusion post-processor (diffusion/post): its monitor. Sets `module`
// to 0 when it starts and to -1 when it is left with EXIT.
void vokpst(i64& module, Ws scratch, Ws diri, Ws rova3, Ws iw, Ws rez, Ws console,
            i64 large_size, Ws large, Ws small);

// Profile optimisation (diffusion/profopt): its sub-monitor, the command
// PROFILE_OPTIMIZATION of the diffusion monitor. Sets `module` to -1 when
// it is left with EXIT.
inline constexpr i64 kProfileOptimizationCommand = 62;
void vokopt(i64& next_module, Ws iw, Ws rova3, Ws rez, Ws scratch, Ws, Ws, Ws, Ws, Ws);

}  // namespace vn
