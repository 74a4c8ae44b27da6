#include "plot/plot_frames.hpp"

#include <algorithm>

#include "plot/character_state.hpp"
#include "plot/device_switch.hpp"
#include "plot/text_strings.hpp"
#include "plot/world_mapping.hpp"

namespace vn {

namespace {

constexpr double kBorder = 0.15;

// Sets the character size and the text sizes of the axes; answers w0.
double set_text_sizes(double cs, double tick) {
  gssetc(cs, 0.0);
  const double w0 = gslens("0");
  pltprm.digit_width = w0;
  pltprm.character_size = cs;
  pltprm.tick_length = tick;
  return w0;
}

// Left margin: gap, rotated y title, ticks and six-digit labels.
double left_margin(double cs, double tick, double w0) {
  return 0.25 + 2.0 * cs + std::max(0.0, tick) + (static_cast<double>(ilabsz()) + 0.25) * w0;
}

// Bottom margin: gap, ticks, labels and the x title.
double bottom_margin(double cs, double tick) { return 0.25 + 4.25 * cs + std::max(0.5 * cs, tick); }

// Box in per cent of the device size, with the 0.1 cm adjustments of mapsiz.
void percent_box(double x1, double x2, double y1, double y2, double& bx1, double& bx2, double& by1,
                 double& by2) {
  const double width = gcdchr.x_length, height = gcdchr.y_length;
  bx1 = x1 * width / 100.0;
  bx2 = x2 == 100.0 ? width - 0.1 : x2 * width / 100.0;
  by1 = y1 * height / 100.0;
  by2 = y2 == 100.0 ? height - 0.1 : y2 * height / 100.0;
  if (bx1 == 0.0) bx1 = 0.1;
  if (y1 == 0.0) by1 = 0.1;
}

void percent_frame(double x1, double x2, double y1, double y2, double cs, bool right) {
  double bx1 = 0, bx2 = 0, by1 = 0, by2 = 0;
  percent_box(x1, x2, y1, y2, bx1, bx2, by1, by2);
  const double size = cs == 0.0 ? goodcs(std::max(0.3, std::min(by2 - by1, bx2 - bx1) / 80.0)) : cs;
  mapprm(bx1, bx2, by1, by2, size, 0.9 * size, right);
}

void box_frame(double xmin, double xmax, double ymin, double ymax, bool right) {
  const double cs = goodcs(std::min((ymax - ymin) / 30.0, (xmax - xmin) / 80.0));
  mapprm(xmin, xmax, ymin, ymax, cs, 0.9 * cs, right);
}

}  // namespace

i64 ilabsz() { return 6; }

void mapprm(double xmin, double xmax, double ymin, double ymax, double cs, double tick, bool right) {
  const double w0 = set_text_sizes(cs, tick);
  const double t = std::max(0.0, tick);
  const double a = (static_cast<double>(ilabsz()) + 0.25) * w0;
  pltsiz.left = xmin + left_margin(cs, tick, w0);
  const double w = xmax - 0.25 - pltsiz.left - 0.5 * a;
  pltsiz.width = right ? w - (2.0 * cs + t + a) : w;
  pltsiz.bottom = ymin + bottom_margin(cs, tick);
  pltsiz.height = ymax - 0.25 - pltsiz.bottom - 2.0 * cs;
}

void pltbox(double xmin, double xmax, double ymin, double ymax) { box_frame(xmin, xmax, ymin, ymax, false); }

void pltbx2(double xmin, double xmax, double ymin, double ymax) { box_frame(xmin, xmax, ymin, ymax, true); }

void fulmap() {
  pltbox(kBorder, gcdchr.x_length - kBorder, kBorder, gcdchr.y_length - kBorder);
}

void mapsiz(double x1, double x2, double y1, double y2, double cs) { percent_frame(x1, x2, y1, y2, cs, false); }

void mapsz2(double x1, double x2, double y1, double y2, double cs) { percent_frame(x1, x2, y1, y2, cs, true); }

void mapset(double x1, double x2, double y1, double y2, double cs, double tick, bool right) {
  mapprm(x1 * gcdchr.x_length / 100.0, x2 * gcdchr.x_length / 100.0, y1 * gcdchr.y_length / 100.0,
         y2 * gcdchr.y_length / 100.0, cs, tick, right);
}

void mapfix(double& xorg, double xlen, double& yorg, double ylen, double cs, double tick) {
  const double w0 = set_text_sizes(cs, tick);
  xorg = std::max(xorg, left_margin(cs, tick, w0));
  yorg = std::max(yorg, bottom_margin(cs, tick));
  pltsiz.left = xorg;
  pltsiz.bottom = yorg;
  pltsiz.width = xlen + 0.002;
  pltsiz.height = ylen + 0.002;
}

}  // namespace vn
