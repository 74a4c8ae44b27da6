#include "plot/triangle_sides.hpp"

#include "plot/world_mapping.hpp"

namespace vn {

CnpclnBlock cnpcln;
ZdrclpBlock zdrclp;

namespace {

constexpr double kRoot3 = 1.7320508075688772;
constexpr double kOnSide = 0.000001;

}  // namespace

double triangle_side_slope() {
  const double w = pltsiz.width;
  return w != 0.0 ? kRoot3 * pltsiz.height / w : kRoot3;
}

i64 jtrvis(double x, double y) {
  i64 code = 0;
  if (y > ymax1(x) + kOnSide) code |= 1;
  if (y > ymax2(x) + kOnSide) code |= 2;
  if (y < pltsiz.bottom - kOnSide) code |= 4;
  return code;
}

double ymax1(double x) { return pltsiz.bottom + (x - pltsiz.left) * triangle_side_slope(); }
double ymax2(double x) {
  return pltsiz.bottom + (pltsiz.left + pltsiz.width - x) * triangle_side_slope();
}
double xmax1(double y, double, double) {
  return pltsiz.left + (y - pltsiz.bottom) / triangle_side_slope();
}
double xmax2(double y, double, double) {
  return pltsiz.left + pltsiz.width - (y - pltsiz.bottom) / triangle_side_slope();
}

}  // namespace vn
