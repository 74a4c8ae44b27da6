// Mobility data through the programming interface: species by name,
// whether a phase (and a species in it) has mobility data, and the
// mobility of a species in a phase at the current equilibrium.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// REZ index of the species of that name (abbreviations accepted).
void kzgsspi(std::string_view name, i64& species, Ws rez, Ws rova3);
// The state variable "M(phase,species)" of interface phase `index` (the
// phase name with "#" and the set number above set 1), 80 characters at
// most. Errors of the name look-ups stay set.
std::string mobility_variable(i64 index, i64 species, Ws rez, Ws rova3);
// M(phase,species) of interface phase `index` at the current equilibrium.
void kzgmob(i64 index, i64 species, double& mobility, Ws rez, Ws rova3);
// -1 when the phase has mobility data and the species is a constituent of
// it, else 0 (with the look-up's error set).
i64 kzcmoba(i64 index, i64 species, Ws rez);
// -1 when the phase has mobility data, else 0 (with the error set).
i64 kzcmobb(i64 index, Ws rez, Ws rova3);

}  // namespace vn
