// The Scheil mode switch and the name of its equilibrium curve: set by the
// Scheil module while it runs and while its results are shown, read by the
// condition captions, stepping, the table writer and the post-processor.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Scheil mode: the low bit of the word is set while a Scheil calculation
// runs; the caption text of the conditions then shows the current values
// of conditions whose values are Scheil symbols.
struct CscheilBlock {
  i64 scheil_on = 0;
};
extern CscheilBlock cscheil;
// The text that follows the Scheil switch: the name of the EXP file of the
// equilibrium curve, 256 characters.
struct CscheilText {
  std::string exp_name = std::string(256, ' ');
};
extern CscheilText cscheil_text;

}  // namespace vn
