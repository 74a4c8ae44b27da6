/*
 * Reads a cursor position from the selected device and turns it back from device units to plot
 * centimetres and then to world units. gsgin and gscrsr first test the capability bits in gcdchr,
 * then call the driver through gsdrvr and pass its point to gsirst. gsinpt tries the two services
 * in turn, while cursor and grafin each use one and finish with to_world, so pltsiz and pltcom
 * must describe the current frame by then.
 */
#include "plot/graphic_input.hpp"

#include <cmath>

#include "plot/device_model.hpp"
#include "plot/device_switch.hpp"
#include "plot/world_mapping.hpp"

namespace vn {

namespace {

constexpr i64 kGraphicInputBit = 128;
constexpr i64 kCursorBit = 1024;

// The drivers' last answers (key or button state, then the device position).
// They are kept between calls: a driver that fills nothing repeats the
// previous answer.
double graphic_input_answer[3] = {0.0, 0.0, 0.0};
// Kept apart from graphic_input_answer, so a repeated answer comes from the same operation.
double cursor_answer[3] = {0.0, 0.0, 0.0};

// One axis from plot cm to world units. On a logarithmic axis the value is
// rounded to a whole decade before the power is taken.
double world_value(double plot, double origin, double length, double start, double range,
                   i64 logarithmic, i64 reciprocal) {
  double w = (plot - origin) * range / length + start;
  if (is_true(logarithmic)) w = std::pow(10.0, std::trunc(w + 0.5));
  if (is_true(reciprocal)) w = 1.0 / w;
  return w;
}

void to_world(double& x, double& y) {
  x = world_value(x, pltsiz.left, pltsiz.width, pltcom.x0, pltcom.x_range, pltcom.x_log,
                  pltcom.x_reciprocal);
  y = world_value(y, pltsiz.bottom, pltsiz.height, pltcom.y0, pltcom.y_range, pltcom.y_log,
                  pltcom.y_reciprocal);
}

}  // namespace

// Offset and scale are undone before the rotation, which is the reverse of the forward order;
// swapping the steps would give wrong points on a rotated page.
void gsirst(double xd, double yd, double& x, double& y) {
  const double cx = (xd - gcdprm.x_offset) / gcdprm.x_scale;
  const double cy = (yd - gcdprm.y_offset) / gcdprm.y_scale;
  x = gcdprm.cos_angle * cx - gcdprm.sin_minus_angle * cy;
  y = gcdprm.sin_minus_angle * cx + gcdprm.cos_angle * cy;
}

void gsgin(double& x, double& y, std::string& key, i64& status) {
  if ((gcdchr.capabilities & kGraphicInputBit) == 0) {
    status = -1;
    return;
  }
  double unused[3] = {0.0, 0.0, 0.0};
  gsdrvr(9, graphic_input_answer, unused);
  gsirst(graphic_input_answer[1], graphic_input_answer[2], x, y);
  const double code = graphic_input_answer[0];
  const char typed =
      (code >= 0.0 && code <= 127.0) ? static_cast<char>(static_cast<int>(code)) : ' ';
  if (key.empty()) key.resize(1);
  key.assign(key.size(), ' ');
  key[0] = typed;
  status = 0;
}

void gscrsr(double& x, double& y, i64& state, i64& status) {
  if ((gcdchr.capabilities & kCursorBit) == 0) {
    status = -1;
    return;
  }
  double unused[3] = {0.0, 0.0, 0.0};
  gsdrvr(12, cursor_answer, unused);
  gsirst(cursor_answer[1], cursor_answer[2], x, y);
  state = static_cast<i64>(std::trunc(cursor_answer[0]));
  status = 0;
}

void gsinpt(double& x, double& y, i64& pressed, i64& status) {
  i64 state = 0;
  gscrsr(x, y, state, status);
  if (status == 0) {
    // Comparing with 0 also covers negative odd states: -3 % 2 is -1.
    pressed = logical_word(state % 2 != 0);
    return;
  }
  std::string key(1, ' ');
  gsgin(x, y, key, status);
  if (status == 0) pressed = logical_word(key[0] == ' ');
}

void cursor(double& x, double& y, std::string& key) {
  i64 status = 0;
  gsgin(x, y, key, status);
  if (status < 0) {
    // The frame origin is set in plot cm because to_world runs on both paths; on a linear axis it
    // becomes x0.
    x = pltsiz.left;
    y = pltsiz.bottom;
  }
  to_world(x, y);
}

void grafin(double& x, double& y, i64& pressed) {
  i64 state = 0;
  i64 status = 0;
  gscrsr(x, y, state, status);
  // There is no fallback to gsgin here, unlike in gsinpt.
  if (status != 0) return;
  pressed = logical_word(state % 2 != 0);
  to_world(x, y);
}

}  // namespace vn
