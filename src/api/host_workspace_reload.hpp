// The workspace reload from the host: a graphical host hands back its
// copies of the DIRI work area and of the ROVA-3, diffusion and REZ
// workspaces, and everything that depends on them is brought up to date.
#pragma once

#include "support/types.hpp"

namespace vn {

// Loads the host's words (8-byte words; the sizes must be 40,000,
// 5,000,000, 1,600,000 and 8,000,000, else 6661 to 6664 "Wrong size of
// array" and nothing copied) into the engine's workspaces. Mode 1: the
// words hold ROVA-3 results (the plotted phases, axis count and Scheil
// mode of the plot settings are taken over and the ROVA-3 file they name
// is read first, unless it is "NONE"); mode 2: diffusion results (store
// file, region names, selected cell); any other mode neither. The REZ
// change counter is raised by one. The plotted-phase count and the record
// addresses read from the host's words are checked before anything is
// copied (6665 "Record out of range in array"). `java_state` is a
// workspace of the Java side's state (its word 2 its size) or null.
// Result: the first error's code, or 0.
i64 cfupws(i64 mode, const i64* diri, i64 diri_size, const i64* rova3, i64 rova3_size,
           const i64* diffusion, i64 diffusion_size, const i64* rez, i64 rez_size,
           const i64* java_state);

}  // namespace vn
