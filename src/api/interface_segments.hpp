// Named equilibria (segments) in one ROVA-3 workspace, each with its own
// conditions, statuses and condition slots.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Creates the equilibrium after the last one in use, names it and makes it
// current (mode 2 for qneweq). 1100 "EQUILIBRUIM ALREADY CREATED"
// (KZNSEG) for a name in use; beyond 100 equilibria 1101 "TOO MANY
// SEGMENTS" (KZNSEG).
void kznseg(std::string_view name, Ws rez, Ws rova3);
// The same with the caller's creation mode.
void qnseg(std::string_view name, i64 mode, Ws rez, Ws rova3);
// Makes the named equilibrium current; 7010 "Illegal segment id" (KZSSEG).
void kzsseg(std::string_view name, Ws rez, Ws rova3);

}  // namespace vn
