// The option bits of the ROVA-3 workspace (header words 7 and 8, bits
// numbered from 1, defined in support/rova3_option_bits.hpp) and the one
// test of whether an equilibrium calculation may use global minimisation.
// The solver, the consoles, stepping and mapping, Scheil and the host
// interface all read them from here.
#pragma once

#include "support/user_settings.hpp"
#include "support/packed_text.hpp"
#include "support/rova3_option_bits.hpp"
#include "support/types.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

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
