// Start-up of the plotting library's tables.
#pragma once

#include "plot/device_model.hpp"

namespace vn {

// Control characters CR, LF, FF, TAB, NUL, BS, ESC, 26, 29, 31.
extern CharBlock<10> chrbk1;

// Puts the colour tables, the output buffer and the stroke font store into
// their initial state; called at every engine start.
void inicxy();

}  // namespace vn
