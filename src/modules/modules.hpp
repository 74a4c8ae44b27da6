// Public declarations of the application modules (Scheil, TAB, ZUR,
// REACTOR, RURIDE).
#pragma once

#include "support/support.hpp"

namespace vn {

// Unit on which the least-squares minimiser writes all its output; the
// assessment optimiser and the profile optimiser set it before they call.
struct HslmsgBlock {
  i64 unit = 0;
};
extern HslmsgBlock hslmsg;

// Scheil mode: the low bit of word 1 is set while a Scheil calculation
// runs; the caption text of the conditions then shows the current values
// of conditions whose values are Scheil symbols.
using CscheilBlock = WordBlock<1>;
extern CscheilBlock cscheil;

}  // namespace vn
#include "modules/ruride_setup.hpp"
#include "modules/assessment_services.hpp"
#include "modules/table_blocks.hpp"
