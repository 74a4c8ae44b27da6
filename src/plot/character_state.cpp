/*
 * Stores the character size and angle for text drawing and, in a hardware-text mode, sends them on
 * through gsdrvr; the stored factor uses the height unit of the font current when the size was
 * set, so a later font change does not update it.
 */
#include "plot/character_state.hpp"

#include <cmath>

#include "plot/device_switch.hpp"
#include "plot/stroke_font_store.hpp"

namespace vn {

GccparBlock gccpar;
GssfooBlock gssfoo;

namespace {
constexpr double kDegree = 0.01745329252;
constexpr double kKeepAngle = -9999.0;
}  // namespace

double gschit() {
  if (postps.text_mode > 0) return 1.0;
  const i64 slot = gcfont.current_font;
  if (slot < 1 || slot > kFontSlots) return 1.0;
  return static_cast<double>(gcfont.slot_height_unit(slot));
}

double gshght() { return gccpar.size_factor / gschit(); }

void gsstps(const GccparBlock& parameters, double angle) {
  double a1[2] = {10.0, 0.0};
  double a2[2] = {parameters.size_factor * gcdprm.x_scale, 0.0};
  gsdrvr(11, a1, a2);
  // Comparing rounded values recognises the keep marker without exact equality; the size has
  // already been sent by then.
  if (std::lround(angle) == std::lround(kKeepAngle)) return;
  a1[0] = 12.0;
  a2[0] = angle;
  gsdrvr(11, a1, a2);
}

void gssetc(double size, double angle) {
  gccpar.size_factor = size / gschit();
  gssfoo.minus_angle = -kDegree * angle;
  gccpar.cos_angle = std::cos(gssfoo.minus_angle);
  gccpar.sin_minus_angle = std::sin(gssfoo.minus_angle);
  if (postps.text_mode > 0) gsstps(gccpar, angle);
}

void gszetc(double size) {
  gccpar.size_factor = size / gschit();
  if (postps.text_mode > 0) gsstps(gccpar, kKeepAngle);
}

// Turns the stored radians back into degrees with the caller's sign, and sends without testing the
// text mode.
void gsstpc() { gsstps(gccpar, -gssfoo.minus_angle / kDegree); }

}  // namespace vn
