/*
 * Defines the one program-wide copy of the Scheil switch, initially off, and of the blank curve
 * name.
 */
#include "zuvo/equilibrium/scheil_mode.hpp"

namespace vn {

CscheilBlock cscheil;
CscheilText cscheil_text;

}  // namespace vn
