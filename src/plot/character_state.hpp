// The current character size and angle, sent to a device that writes text
// in its own fonts.
#pragma once

#include "plot/device_model.hpp"

namespace vn {

// Word 1 size factor (size over the font's height unit in stroke mode, the
// size itself in a hardware-text mode), word 2 cos(a), word 3 -sin(a).
extern RealBlock<3> gccpar;
// Minus the text angle in radians.
extern RealBlock<1> gssfoo;

void gssetc(double size, double angle);
void gszetc(double size);
// Height unit of the current stroke font, 1.0 in a hardware-text mode.
double gschit();
double gshght();
// Sends the size (and, unless the angle is -9999, the angle) to the device.
void gsstps(const RealBlock<3>& parameters, double angle);
void gsstpc();

}  // namespace vn
