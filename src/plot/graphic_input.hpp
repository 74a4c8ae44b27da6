// Graphic input: a position read from the selected device's cursor together
// with the key or button that ended the reading, turned back into plot
// centimetres and, on request, into world coordinates.
#pragma once

#include <string>

#include "support/support.hpp"

namespace vn {

// The inverse of the device transformation: device point (xd, yd) to the
// plot point (x, y).
void gsirst(double xd, double yd, double& x, double& y);
// Graphic input (operation 9): the position in plot cm and the typed key
// (its first character; blank for a code outside 0 to 127). Status 0, or -1
// when the device has no graphic input (then nothing changes).
void gsgin(double& x, double& y, std::string& key, i64& status);
// Cursor read (operation 12): the position in plot cm and the button state.
// Status 0, or -1 when the device has no cursor service.
void gscrsr(double& x, double& y, i64& state, i64& status);
// Cursor read with either service: pressed is true for an odd button state
// or for the space bar. Status -1 (pressed unchanged) when neither exists.
void gsinpt(double& x, double& y, i64& pressed, i64& status);
// Graphic input in world coordinates; without graphic input the world point
// of the frame origin, the key unchanged.
void cursor(double& x, double& y, std::string& key);
// Cursor read in world coordinates; without a cursor service nothing changes.
void grafin(double& x, double& y, i64& pressed);

}  // namespace vn
