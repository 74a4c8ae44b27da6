#include "post/triangle_clip.hpp"

#include "plot/world_mapping.hpp"

namespace vn {

WordBlock<1> cnpcln;
WordBlock<2> zdrclp;

i64 jtrvis(double x, double y) {
  constexpr double kRoot3 = 1.7320508075688772;
  constexpr double kTolerance = 0.000001;
  const double x0 = pltsiz[1], y0 = pltsiz[2], w = pltsiz[3], h = pltsiz[4];
  i64 code = 0;
  if (y > (x - x0) * (h * kRoot3 / w) + y0 + kTolerance) code |= 1;
  if (y > (x - x0 - w) * (-h * kRoot3 / w) + y0 + kTolerance) code |= 2;
  if (y < y0 - kTolerance) code |= 4;
  return code;
}

}  // namespace vn
