// The device table and the driver switch: device names and drivers, the
// activation of a device, the device transformation, clean character sizes
// and the default plot-file extension.
#pragma once

#include <string>

#include "plot/device_model.hpp"

namespace vn {

inline constexpr i64 kDeviceCount = 22;

// Error code of a number that a device cannot take (not finite, or beyond
// the largest value a device coordinate, size or angle may have).
inline constexpr i64 kNumberOutOfRange = 1302;
inline constexpr double kLargestDeviceValue = 1.0e9;

// Calls the driver of the selected device; without one, operation 7 answers
// identifier 0 and every other operation does nothing. A move, draw, fill,
// colour or hardware-text operation whose numbers are not finite or beyond
// kLargestDeviceValue sets error kNumberOutOfRange and reaches no driver.
void gsdrvr(i64 operation, double* a1, double* a2);
// The device's name, ended by a NUL, in the field (empty for no device).
void gsdnam(i64 device, std::string& name);
// Selects the device; status 0, -1 (no such device) or the driver's.
void devsel(i64 device, i64 unit, i64& status);
void rlsdev();
void bgnplt();
void endplt();
void gsetdp(double angle, double x_scale, double y_scale, double x_offset, double y_offset);
void gswndo(double x_min, double x_max, double y_min, double y_max, double x_offset,
            double y_offset, double x_length, double y_length);
void gsrst(double x, double y, double& device_x, double& device_y);
double gsxlcm();
double gsylcm();
double goodcs(double size);
double finecz(double size, double largest);
void gsfext(i64 device, std::string& extension);
void gdhelp();

// Puts a driver behind a device number (a host's own driver, or a test's);
// returns the one it replaces.
PlotDriver set_device_driver(i64 device, PlotDriver driver);

}  // namespace vn
