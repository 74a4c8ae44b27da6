// The current character size and angle, sent to a device that writes text
// in its own fonts.
#pragma once

#include "plot/device_model.hpp"

namespace vn {

// The character size and the angle a of the text.
struct GccparBlock {
  // The size over the font's height unit in stroke mode, the size itself in
  // a hardware-text mode.
  double size_factor = 1.0;
  double cos_angle = 1.0;
  double sin_minus_angle = 0.0;  // -sin(a)
};
extern GccparBlock gccpar;
struct GssfooBlock {
  double minus_angle = 0.0;  // minus the text angle in radians
};
extern GssfooBlock gssfoo;

void gssetc(double size, double angle);
void gszetc(double size);
// Height unit of the current stroke font, 1.0 in a hardware-text mode.
double gschit();
double gshght();
// Sends the size (and, unless the angle is -9999, the angle) to the device.
void gsstps(const GccparBlock& parameters, double angle);
void gsstpc();

}  // namespace vn
