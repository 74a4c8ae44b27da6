// The HP-GL drivers: plain HP-GL for the HP7475 pen plotter and HP-GL/2
// inside a PCL job for the LaserJet III and IV, with the LaserJet's
// scalable fonts as hardware text. One driver state serves all entries.
#pragma once

#include "plot/device_model.hpp"

namespace vn {

void gd475l(i64 operation, double* a1, double* a2);  // HP7475, landscape
void gd475t(i64 operation, double* a1, double* a2);  // HP7475, portrait
void gdlj3p(i64 operation, double* a1, double* a2);  // LaserJet III/IV, portrait
void gdlj3l(i64 operation, double* a1, double* a2);  // LaserJet III/IV, landscape
// Generic HP-GL entries: they use the page constants the last HP7475 or
// LaserJet call left and answer identifier 0 (no usable device).
void gdhpgl(i64 operation, double* a1, double* a2);  // landscape
void gdhpgt(i64 operation, double* a1, double* a2);  // portrait

// Appends "a,b" to the output buffer.
void gdhpglc(i64 a, i64 b);

// Puts the driver state back as at load time (font definition due, all
// other words zero).
void reset_hpgl_driver();

}  // namespace vn
