// The liquid-phase name of the SCHEIL console (24 characters, blank
// padded): "DEFAULT" asks for the automatic choice of the liquid; the console
// sets it at entry and by LIQUID_PHASE_NAME, and the liquid look-up of a run
// replaces it by the full name of the phase it finds.
#pragma once

#include <string>

namespace vn {

inline constexpr std::size_t kScheilLiquidNameLength = 24;

struct CfshlqBlock {
  std::string name = std::string("DEFAULT").append(kScheilLiquidNameLength - 7, ' ');
};
extern CfshlqBlock cfshlq;

}  // namespace vn
