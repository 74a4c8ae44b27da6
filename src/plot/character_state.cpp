#include "plot/character_state.hpp"

#include <cmath>

#include "plot/device_switch.hpp"
#include "plot/stroke_font_store.hpp"

namespace vn {

RealBlock<3> gccpar{{1, 1, 0}};
RealBlock<1> gssfoo;

namespace {
constexpr double kDegree = 0.01745329252;
constexpr double kKeepAngle = -9999.0;
}  // namespace

double gschit() {
  if (postps.text_mode > 0) return 1.0;
  const i64 slot = gcfont[1];
  if (slot < 1 || slot > kFontSlots) return 1.0;
  return static_cast<double>(gcfont[52 + slot]);
}

double gshght() { return gccpar[1] / gschit(); }

void gsstps(const RealBlock<3>& parameters, double angle) {
  double a1[2] = {10.0, 0.0};
  double a2[2] = {parameters[1] * gcdprm.x_scale, 0.0};
  gsdrvr(11, a1, a2);
  if (std::lround(angle) == std::lround(kKeepAngle)) return;
  a1[0] = 12.0;
  a2[0] = angle;
  gsdrvr(11, a1, a2);
}

void gssetc(double size, double angle) {
  gccpar[1] = size / gschit();
  gssfoo[1] = -kDegree * angle;
  gccpar[2] = std::cos(gssfoo[1]);
  gccpar[3] = std::sin(gssfoo[1]);
  if (postps.text_mode > 0) gsstps(gccpar, angle);
}

void gszetc(double size) {
  gccpar[1] = size / gschit();
  if (postps.text_mode > 0) gsstps(gccpar, kKeepAngle);
}

void gsstpc() { gsstps(gccpar, -gssfoo[1] / kDegree); }

}  // namespace vn
